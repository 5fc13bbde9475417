package com.google.android.gms.ads.identifier;

import com.hatchway.standin.Phone;

public class AdvertisingIdClient {
  public static final class Info {
    private final String id;

    public Info(String id) {
      this.id = id;
    }

    public String getId() {
      return Phone.advertisingId(id);
    }
  }

  public static Info getAdvertisingIdInfo(android.content.Context context) throws java.io.IOException {
    if (context == null) throw new NullPointerException("context");
    return Phone.advertisingIdInfo();
  }
}
