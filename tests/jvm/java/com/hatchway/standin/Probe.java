package com.hatchway.standin;

/** What the bridge's own tests call: every kind of value in and out, and a failure on request. */
public final class Probe {
  public static int answer = 42;
  public static long big = 1L << 40;
  public static boolean yes = true;
  public static String greeting = "\u4f60\u597d \ud83d\ude00";
  public static long[] pattern = {0, 40};
  public static Probe none;

  private final String name;

  public Probe(String name) {
    this.name = name;
  }

  public static Probe make(String name) {
    return new Probe(name);
  }

  public String name() {
    return name;
  }

  public static String echo(String text) {
    return text;
  }

  public static int length(String text) {
    return text.length();
  }

  public static int codePointAt(String text, int index) {
    return text.codePointAt(index);
  }

  public static long sum(long a, int b) {
    return a + b;
  }

  public static int pick(int a) {
    return 1;
  }

  public static int pick(long a) {
    return 2;
  }

  public static boolean not(boolean value) {
    return !value;
  }

  public static long[] twice(long[] values) {
    long[] out = values.clone();
    for (int i = 0; i < out.length; ++i) out[i] *= 2;
    return out;
  }

  public static String nameOf(Object probe) {
    return probe == null ? "null" : ((Probe) probe).name;
  }

  public static void fail(String message) {
    throw new StandInException(message);
  }

  public static void failWithout() {
    throw new StandInException(null);
  }
}
