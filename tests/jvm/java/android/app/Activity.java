package android.app;

import com.hatchway.standin.Phone;

public class Activity extends android.content.Context {
  @Override
  public android.content.res.Resources getResources() {
    return new android.content.res.Resources();
  }

  @Override
  public Object getSystemService(String name) {
    return Phone.systemService(name);
  }
}
