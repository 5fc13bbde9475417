package android.os;

import java.util.Locale;

public class LocaleList {
  private final Locale[] locales;

  public LocaleList(Locale... locales) {
    this.locales = locales;
  }

  /** Null past the end, as Android answers. */
  public Locale get(int index) {
    return index >= 0 && index < locales.length ? locales[index] : null;
  }
}
