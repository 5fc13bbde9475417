package com.hatchway.standin;

import android.os.LocaleList;
import com.google.android.gms.ads.identifier.AdvertisingIdClient;
import com.hatchway.player.PlayerActivity;
import java.util.Arrays;
import java.util.Locale;
import java.util.TimeZone;

/**
 * The phone the stand-in Android classes answer for, set up by a test through the bridge itself
 * (the values of the test's PhoneSetup, its enumerations by position), and what they were asked.
 * Until then: an activity, English (United States), no advertising-id service, a vibrator.
 */
public final class Phone {
  private static String language = "en", country = "US";
  private static int locales, adId, vibrator;
  private static String advertisingId;
  private static int vibratorLookups, shortVibrations;

  private Phone() {}

  public static void setUp(boolean activity, String language, String country, int locales, String timeZone,
                           int adId, String advertisingId, int vibrator) {
    PlayerActivity.currentActivity = activity ? new android.app.Activity() : null;
    Phone.language = language;
    Phone.country = country;
    Phone.locales = locales;
    TimeZone.setDefault(TimeZone.getTimeZone(timeZone));
    Phone.adId = adId;
    Phone.advertisingId = advertisingId;
    Phone.vibrator = vibrator;
    vibratorLookups = 0;
    shortVibrations = 0;
  }

  public static int vibratorLookups() {
    return vibratorLookups;
  }

  public static int shortVibrations() {
    return shortVibrations;
  }

  public static LocaleList locales() {
    if (locales == 2) throw new NoSuchMethodError("android.content.res.Configuration.getLocales");
    return locales == 1 ? new LocaleList() : new LocaleList(new Locale(language, country));
  }

  public static AdvertisingIdClient.Info advertisingIdInfo() throws java.io.IOException {
    if (adId == 0) throw new java.io.IOException("no advertising-id service");
    return adId == 2 ? null : new AdvertisingIdClient.Info(advertisingId);
  }

  public static String advertisingId(String id) {
    if (adId == 3) throw new IllegalStateException("the advertising-id service went away");
    return id;
  }

  public static Object systemService(String name) {
    if (!name.equals("vibrator")) return null;
    ++vibratorLookups;
    if (vibrator == 2) throw new SecurityException("no permission for the vibrator");
    return vibrator == 1 ? null : new android.os.Vibrator();
  }

  public static void vibrated(long[] pattern, int repeat) {
    if (Arrays.equals(pattern, new long[] {0, 40}) && repeat == -1) ++shortVibrations;
    if (vibrator == 3) throw new SecurityException("VIBRATE");
  }
}
