package android.os;

import com.hatchway.standin.Phone;

public class Vibrator {
  public void vibrate(long[] pattern, int repeat) {
    Phone.vibrated(pattern, repeat);
  }

  public void vibrate(long milliseconds) {
    throw new UnsupportedOperationException("the system vibrates with a pattern");
  }
}
