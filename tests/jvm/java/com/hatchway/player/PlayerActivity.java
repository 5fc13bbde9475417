package com.hatchway.player;

/** The host's activity class: its static field holds the running activity. */
public class PlayerActivity {
  public static android.app.Activity currentActivity = new android.app.Activity();
}
