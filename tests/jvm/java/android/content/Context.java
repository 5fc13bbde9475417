package android.content;

/** What the stand-in activity answers, as a phone's context would. */
public abstract class Context {
  public abstract android.content.res.Resources getResources();

  public abstract Object getSystemService(String name);
}
