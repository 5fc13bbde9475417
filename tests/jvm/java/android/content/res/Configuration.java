package android.content.res;

import com.hatchway.standin.Phone;

public class Configuration {
  public android.os.LocaleList getLocales() {
    return Phone.locales();
  }
}
