/*
 * Carries the bridge's calls to a real Java VM through JNI and finds members by Java reflection,
 * so that callers need only names and arguments. Invoke unwraps the target with Ref, lets Resolve
 * pick the overload and keep it in members_, makes the JNI call for the result's kind and has
 * Value turn an object result into a JavaValue. Handles given out hold global references until
 * Release; references needed only within a call sit in a Local. The bridge is tied to the thread
 * that made it. Reflection::Check turns a pending Java exception into a JavaException, because JNI
 * allows few calls while one is pending.
 */
#include "platform/java/jni_java.h"

#include <algorithm>
#include <vector>

#include "platform/core/utf16.h"

namespace hatchway {
namespace {

// A local reference deleted at the end of the scope.
class Local {
 public:
  // Takes ownership of ref. On a thread attached from native code, local references are not freed
  // until it detaches, and Resolve makes several for each method it looks at, so they are deleted
  // one by one.
  Local(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
  ~Local() {
    if (ref_) env_->DeleteLocalRef(ref_);
  }
  // A copy would delete the same reference twice.
  Local(const Local&) = delete;
  Local& operator=(const Local&) = delete;

  jobject get() const { return ref_; }
  template <class T>
  T as() const {
    return static_cast<T>(ref_);
  }

 private:
  JNIEnv* env_;
  jobject ref_;
};

// A reference the bridge handed out: a global reference until Release.
class JniObject final : public JavaObject {
 public:
  // ref has to be a global reference, because the handle outlives the call that made it. Dropping
  // the handle does not free it; Release does, and leaves ref null as the mark of a released
  // handle.
  JniObject(std::string className, bool isClass, jobject ref) : JavaObject(std::move(className), isClass), ref(ref) {}
  jobject ref;
};

// What a parameter, a field or a result is, as far as calling it goes.
enum class Kind { Void, Boolean, Byte, Char, Short, Int, Long, Float, Double, Reference };

// Takes names as Class.getName gives them: a primitive type has its keyword, and everything else,
// arrays such as "[J" included, is a Reference.
Kind KindOf(const std::string& typeName) {
  static const std::pair<const char*, Kind> primitives[] = {
      {"void", Kind::Void}, {"boolean", Kind::Boolean}, {"byte", Kind::Byte}, {"char", Kind::Char},
      {"short", Kind::Short}, {"int", Kind::Int}, {"long", Kind::Long}, {"float", Kind::Float},
      {"double", Kind::Double}};
  for (const auto& [name, kind] : primitives) {
    if (typeName == name) return kind;
  }
  return Kind::Reference;
}

std::string JniName(std::string name) {
  // FindClass wants "java/util/TimeZone" where callers write "java.util.TimeZone".
  std::replace(name.begin(), name.end(), '.', '/');
  return name;
}

}  // namespace

// The reflection calls the bridge resolves members with, looked up once.
struct JniJava::Reflection {
  explicit Reflection(JNIEnv* env) : env(env) {
    // FindClass gives a local reference. The global one made from it stays usable in later calls
    // and keeps the class loaded, on which the method IDs below depend.
    auto global = [this, env](const char* name) {
      Local local(env, env->FindClass(name));
      Check();
      return static_cast<jclass>(env->NewGlobalRef(local.get()));
    };
    classClass = global("java/lang/Class");
    stringClass = global("java/lang/String");
    // For an array, FindClass takes the type signature; this is the one of long[].
    longArrayClass = global("[J");
    methodClass = global("java/lang/reflect/Method");
    fieldClass = global("java/lang/reflect/Field");
    throwableClass = global("java/lang/Throwable");
    getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    // getMethods and getField report public members, inherited ones included, so others cannot be
    // reached through the bridge.
    getMethods = env->GetMethodID(classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
    getField = env->GetMethodID(classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    methodName = env->GetMethodID(methodClass, "getName", "()Ljava/lang/String;");
    methodModifiers = env->GetMethodID(methodClass, "getModifiers", "()I");
    methodParameters = env->GetMethodID(methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
    methodReturn = env->GetMethodID(methodClass, "getReturnType", "()Ljava/lang/Class;");
    fieldModifiers = env->GetMethodID(fieldClass, "getModifiers", "()I");
    fieldType = env->GetMethodID(fieldClass, "getType", "()Ljava/lang/Class;");
    getMessage = env->GetMethodID(throwableClass, "getMessage", "()Ljava/lang/String;");
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      throw JavaException("java.lang.NoClassDefFoundError: the Java VM lacks its reflection classes");
    }
  }
  ~Reflection() {
    // Needs the thread to be attached still, which is why ~JniJava resets the reflection before it
    // detaches.
    for (jclass c : {classClass, stringClass, longArrayClass, methodClass, fieldClass, throwableClass}) {
      if (c) env->DeleteGlobalRef(c);
    }
  }

  // A pending Java exception, cleared and thrown as a JavaException: "class: message".
  void Check() const {
    if (!env->ExceptionCheck()) return;
    Local thrown(env, env->ExceptionOccurred());
    // Cleared before the exception is asked about itself, since the Java calls below are not
    // allowed while it is pending. Those calls can fail in turn; the new exception is then cleared
    // too and its part of the text left out.
    env->ExceptionClear();
    std::string text = "java.lang.Throwable";
    if (!getMessage) throw JavaException(text);  // while the reflection calls are still being looked up
    Local cls(env, env->GetObjectClass(thrown.get()));
    Local name(env, env->CallObjectMethod(cls.get(), getName));
    if (!env->ExceptionCheck() && name.get()) text = String(name.as<jstring>());
    env->ExceptionClear();
    Local message(env, env->CallObjectMethod(thrown.get(), getMessage));
    if (!env->ExceptionCheck() && message.get()) text += ": " + String(message.as<jstring>());
    env->ExceptionClear();
    throw JavaException(text);
  }

  // Copies UTF-16 units and converts them here, because JNI's own UTF-8 functions use a modified
  // form that differs for the zero character and for those beyond U+FFFF. s must not be null.
  std::string String(jstring s) const {
    std::u16string units(static_cast<std::size_t>(env->GetStringLength(s)), u'\0');
    env->GetStringRegion(s, 0, static_cast<jsize>(units.size()), reinterpret_cast<jchar*>(units.data()));
    return Utf16ToUtf8(units);
  }

  // Returns a local reference that the caller has to delete; both callers put it in a Local.
  jstring NewString(const std::string& text) const {
    const std::u16string units = Utf8ToUtf16(text);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    Check();
    return s;
  }

  // cls is a java.lang.Class object, not an instance of the class in question. The name has Java's
  // dotted form.
  std::string ClassName(jobject cls) const {
    Local name(env, env->CallObjectMethod(cls, getName));
    Check();
    return String(name.as<jstring>());
  }

  JNIEnv* env;
  jclass classClass = nullptr, stringClass = nullptr, longArrayClass = nullptr, methodClass = nullptr,
         fieldClass = nullptr, throwableClass = nullptr;
  jmethodID getName = nullptr, getMethods = nullptr, getField = nullptr, methodName = nullptr,
            methodModifiers = nullptr, methodParameters = nullptr, methodReturn = nullptr, fieldModifiers = nullptr,
            fieldType = nullptr, getMessage = nullptr;
};

// What is kept of a resolved member. A method fills method, parameters and result; a field fills
// field and result and leaves the rest as it is.
struct JniJava::Member {
  jmethodID method = nullptr;
  jfieldID field = nullptr;
  std::vector<Kind> parameters;
  Kind result = Kind::Void;
};

namespace {

constexpr jint kStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC

// How well a parameter of kind (and class, for a reference) takes arg: 0 not at all, 1 by
// widening or as a supertype, 2 exactly.
int Fits(const JniJava::Reflection& r, Kind kind, jclass type, const JavaValue& arg) {
  JNIEnv* env = r.env;
  return std::visit(
      [&](const auto& v) -> int {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) return kind == Kind::Boolean ? 2 : 0;
        // An int scores 2 for an int parameter and 1 for a long one, so the int overload wins
        // where both exist. A long is never narrowed to int.
        if constexpr (std::is_same_v<T, std::int32_t>) return kind == Kind::Int ? 2 : kind == Kind::Long ? 1 : 0;
        if constexpr (std::is_same_v<T, std::int64_t>) return kind == Kind::Long ? 2 : 0;
        // Null, strings, arrays and objects are left here, and none of them can go into a
        // primitive parameter.
        if (kind != Kind::Reference) return 0;
        // Null fits every reference type equally and so does not help to choose between overloads.
        if constexpr (std::is_same_v<T, std::monostate>) return 1;
        if constexpr (std::is_same_v<T, std::string>) {
          // The second test asks whether a String can be passed as type, which holds for a
          // CharSequence or Object parameter.
          return env->IsSameObject(type, r.stringClass) ? 2 : env->IsAssignableFrom(r.stringClass, type) ? 1 : 0;
        }
        if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
          return env->IsSameObject(type, r.longArrayClass) ? 2 : env->IsAssignableFrom(r.longArrayClass, type) ? 1 : 0;
        }
        if constexpr (std::is_same_v<T, JavaObjectPtr>) {
          // One that is not a live reference of this VM fits anything, to be refused by name.
          auto* object = dynamic_cast<const JniObject*>(v.get());
          // A null JavaObjectPtr ends here too, since the cast of a null pointer gives null, and
          // scores like a plain null.
          if (!object || !object->ref) return 1;
          return env->IsInstanceOf(object->ref, type) ? 1 : 0;
        }
        return 0;
      },
      arg.storage());
}

// The key a resolved member is kept under: the class, the name and the arguments' types.
std::string MemberKey(const JavaObjectPtr& target, bool isStatic, const std::string& name, const JavaArgs& args) {
  // The prefix separates a class reference from an instance of the same class, as both have the
  // same className.
  std::string key = (isStatic ? "static " : "") + target->className() + "." + name + "(";
  for (const auto& arg : args) {
    const auto* object = std::get_if<JavaObjectPtr>(&arg.storage());
    // An object adds its class name, any other value the index of its type in JavaValue::Storage.
    // A long[] and an int passed to vibrate of android.os.Vibrator give
    // "android.os.Vibrator.vibrate(5,2,)".
    key += (object && *object ? (*object)->className() : std::to_string(arg.storage().index())) + ",";
  }
  return key + ")";
}

}  // namespace

JniJava::JniJava(JniVm& vm) : vm_(vm.vm()), thread_(std::this_thread::get_id()) {
  if (vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_10) == JNI_EDETACHED) {
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) != JNI_OK) {
      throw JavaException("java.lang.IllegalStateException: cannot attach this thread to the Java VM");
    }
    // Set only when this constructor did the attaching, so that the destructor leaves alone a
    // thread that was attached before.
    attached_ = true;
  }
  reflection_ = std::make_unique<Reflection>(env_);
}

JniJava::~JniJava() {
  // The global references are deleted through env_, which is valid only until the thread detaches.
  reflection_.reset();
  if (attached_) vm_->DetachCurrentThread();
}

// A JNIEnv may be used only on the thread it belongs to, so each public call that can throw gets
// it here, after the comparison.
JNIEnv* JniJava::Env() const {
  if (std::this_thread::get_id() != thread_) {
    throw JavaException("java.lang.IllegalStateException: the Java bridge is called from a thread it is not attached to");
  }
  return env_;
}

// Refuses, in this order, a null target or one of the wrong sort, a handle that another bridge
// made, and a released handle. The reference returned still belongs to the handle and must not be
// deleted by the caller.
jobject JniJava::Ref(const JavaObjectPtr& target, bool isClass) const {
  CheckTarget(target, isClass);
  auto* object = dynamic_cast<const JniObject*>(target.get());
  if (!object) throw JavaException("java.lang.IllegalArgumentException: " + ToString(target) + " is not of this Java VM");
  if (!object->ref) throw JavaException("java.lang.IllegalStateException: " + ToString(target) + " was released");
  return object->ref;
}

JavaObjectPtr JniJava::FindClass(const std::string& name) {
  JNIEnv* env = Env();
  Local cls(env, env->FindClass(JniName(name).c_str()));
  // Checked before the handle is made, so that an unknown class throws Java's own exception.
  reflection_->Check();
  return std::make_shared<JniObject>(name, true, env->NewGlobalRef(cls.get()));
}

JavaValue JniJava::GetStatic(const JavaObjectPtr& cls, const std::string& field) {
  JNIEnv* env = Env();
  jclass ref = static_cast<jclass>(Ref(cls, true));
  const Reflection& r = *reflection_;
  // Puts an empty slot under the key on first use. It is filled only once everything is resolved,
  // so after a failure the slot is still null and the next call tries again.
  auto& member = members_["field " + cls->className() + "." + field];
  if (!member) {
    Local name(env, r.NewString(field));
    Local reflected(env, env->CallObjectMethod(ref, r.getField, name.get()));
    r.Check();
    const jint modifiers = env->CallIntMethod(reflected.get(), r.fieldModifiers);
    r.Check();
    // getField finds instance fields as well, which the static getters below must not be given.
    if (!(modifiers & kStatic)) throw JavaException("java.lang.NoSuchFieldError: " + cls->className() + "." + field + " is not static");
    Local type(env, env->CallObjectMethod(reflected.get(), r.fieldType));
    r.Check();
    auto resolved = std::make_unique<Member>();
    resolved->result = KindOf(r.ClassName(type.get()));
    resolved->field = env->FromReflectedField(reflected.get());
    member = std::move(resolved);
  }
  switch (member->result) {
    case Kind::Boolean: return env->GetStaticBooleanField(ref, member->field) == JNI_TRUE;
    // JavaValue has no byte, char or short, so these are carried as int; the char 'A' arrives as
    // 65.
    case Kind::Byte: return std::int32_t{env->GetStaticByteField(ref, member->field)};
    case Kind::Char: return std::int32_t{env->GetStaticCharField(ref, member->field)};
    case Kind::Short: return std::int32_t{env->GetStaticShortField(ref, member->field)};
    case Kind::Int: return std::int32_t{env->GetStaticIntField(ref, member->field)};
    case Kind::Long: return std::int64_t{env->GetStaticLongField(ref, member->field)};
    case Kind::Reference: break;
    default: throw JavaException("java.lang.UnsupportedOperationException: the bridge carries no floating-point values");
  }
  Local value(env, env->GetStaticObjectField(ref, member->field));
  r.Check();
  return Value(value.get());
}

// Copies strings and long arrays out, and gives any other object a handle with a global reference
// of its own. The caller keeps ownership of local and may delete it afterwards.
JavaValue JniJava::Value(jobject local) const {
  if (!local) return nullptr;
  const Reflection& r = *reflection_;
  if (env_->IsInstanceOf(local, r.stringClass)) return r.String(static_cast<jstring>(local));
  if (env_->IsInstanceOf(local, r.longArrayClass)) {
    std::vector<std::int64_t> values(static_cast<std::size_t>(env_->GetArrayLength(static_cast<jarray>(local))));
    env_->GetLongArrayRegion(static_cast<jlongArray>(local), 0, static_cast<jsize>(values.size()),
                             reinterpret_cast<jlong*>(values.data()));
    return values;
  }
  // The handle is named after the object's run-time class, not the declared type of the field or
  // result it came from.
  Local cls(env_, env_->GetObjectClass(local));
  return JavaObjectPtr(std::make_shared<JniObject>(r.ClassName(cls.get()), false, env_->NewGlobalRef(local)));
}

JavaValue JniJava::CallStatic(const JavaObjectPtr& cls, const std::string& method, const JavaArgs& args) {
  return Invoke(cls, true, method, args);
}

JavaValue JniJava::Call(const JavaObjectPtr& obj, const std::string& method, const JavaArgs& args) {
  return Invoke(obj, false, method, args);
}

void JniJava::Release(const JavaObjectPtr& obj) {
  // A null handle, one from another bridge and one already released all pass through here without
  // effect.
  auto* object = dynamic_cast<JniObject*>(obj.get());
  // Off its thread the reference is left alone: a release must not throw.
  if (!object || !object->ref || std::this_thread::get_id() != thread_) return;
  env_->DeleteGlobalRef(object->ref);
  object->ref = nullptr;
}

// Picks the public method with the right name, staticness and argument count whose arguments all
// fit, and of several the one with the highest sum of Fits. For an int argument, f(int) scores 2
// and f(long) 1, so f(int) is taken; on a tie the first one met stays. The choice is kept under
// the arguments' types, so reflection is not repeated for the same key.
const JniJava::Member& JniJava::Resolve(const JavaObjectPtr& target, bool isStatic, const std::string& name,
                                        const JavaArgs& args) {
  auto& member = members_[MemberKey(target, isStatic, name, args)];
  if (member) return *member;
  JNIEnv* env = env_;
  const Reflection& r = *reflection_;
  jobject ref = Ref(target, isStatic);
  // A class reference is itself the Class to ask. Local would delete it as a local reference,
  // though it is a global one, so it gets a new local reference to own.
  Local cls(env, isStatic ? env->NewLocalRef(ref) : env->GetObjectClass(ref));
  Local methods(env, env->CallObjectMethod(cls.get(), r.getMethods));
  r.Check();
  const jsize count = env->GetArrayLength(methods.as<jobjectArray>());
  // Below zero, so that a method without parameters, whose score is 0, can still be chosen.
  int best = -1;
  for (jsize i = 0; i < count; ++i) {
    Local candidate(env, env->GetObjectArrayElement(methods.as<jobjectArray>(), i));
    Local candidateName(env, env->CallObjectMethod(candidate.get(), r.methodName));
    r.Check();
    if (r.String(candidateName.as<jstring>()) != name) continue;
    const bool candidateStatic = env->CallIntMethod(candidate.get(), r.methodModifiers) & kStatic;
    r.Check();
    if (candidateStatic != isStatic) continue;
    Local parameters(env, env->CallObjectMethod(candidate.get(), r.methodParameters));
    r.Check();
    if (env->GetArrayLength(parameters.as<jobjectArray>()) != static_cast<jsize>(args.size())) continue;
    auto resolved = std::make_unique<Member>();
    int score = 0;
    for (std::size_t p = 0; p < args.size() && score >= 0; ++p) {
      Local type(env, env->GetObjectArrayElement(parameters.as<jobjectArray>(), static_cast<jsize>(p)));
      const Kind kind = KindOf(r.ClassName(type.get()));
      const int fit = Fits(r, kind, type.as<jclass>(), args[p]);
      // One argument that does not fit turns the score to -1, which ends the loop and makes the
      // comparison with best drop the candidate.
      score = fit ? score + fit : -1;
      resolved->parameters.push_back(kind);
    }
    if (score <= best) continue;
    Local type(env, env->CallObjectMethod(candidate.get(), r.methodReturn));
    r.Check();
    resolved->result = KindOf(r.ClassName(type.get()));
    resolved->method = env->FromReflectedMethod(candidate.get());
    best = score;
    member = std::move(resolved);
  }
  if (!member) {
    // The slot made at the top is still empty and is taken out again. member refers into it and
    // must not be used after this line.
    members_.erase(MemberKey(target, isStatic, name, args));
    throw JavaException("java.lang.NoSuchMethodError: " + target->className() + "." + name + " taking " +
                        std::to_string(args.size()) + " such arguments");
  }
  return *member;
}

JavaValue JniJava::Invoke(const JavaObjectPtr& target, bool isStatic, const std::string& method, const JavaArgs& args) {
  JNIEnv* env = Env();
  // Comes before Resolve, which dereferences the target for its key; a null target is refused
  // here.
  jobject ref = Ref(target, isStatic);
  const Member& member = Resolve(target, isStatic, method, args);
  const Reflection& r = *reflection_;
  std::vector<jvalue> values(args.size());
  // Kept until the function returns, so that the references in values are valid throughout the
  // call. Local cannot be copied or moved, hence the pointers.
  std::vector<std::unique_ptr<Local>> made;  // the strings and arrays made for this call
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& arg = args[i].storage();
    jvalue& v = values[i];
    if (auto* b = std::get_if<bool>(&arg)) {
      v.z = *b ? JNI_TRUE : JNI_FALSE;
    } else if (auto* n = std::get_if<std::int32_t>(&arg)) {
      // jvalue is a union, and Java reads the member that matches the parameter's type. An int
      // given to a long parameter must therefore be widened into j.
      if (member.parameters[i] == Kind::Long) v.j = *n; else v.i = *n;
    } else if (auto* l = std::get_if<std::int64_t>(&arg)) {
      v.j = *l;
    } else if (auto* s = std::get_if<std::string>(&arg)) {
      made.push_back(std::make_unique<Local>(env, r.NewString(*s)));
      v.l = made.back()->get();
    } else if (auto* a = std::get_if<std::vector<std::int64_t>>(&arg)) {
      jlongArray array = env->NewLongArray(static_cast<jsize>(a->size()));
      // A failed allocation leaves a Java exception pending, which has to be dealt with before the
      // array is filled.
      r.Check();
      made.push_back(std::make_unique<Local>(env, array));
      static_assert(sizeof(jlong) == sizeof(std::int64_t));
      env->SetLongArrayRegion(array, 0, static_cast<jsize>(a->size()), reinterpret_cast<const jlong*>(a->data()));
      v.l = array;
    } else if (auto* o = std::get_if<JavaObjectPtr>(&arg); o && *o) {
      // Passing the argument's own isClass lets objects and class references through alike. A
      // handle of another bridge or a released one, which Fits accepted, is refused here.
      v.l = Ref(*o, (*o)->isClass());
    } else {
      // Null, either as an empty value or as an empty object reference.
      v.l = nullptr;
    }
  }
  const jvalue* a = values.data();
  const jmethodID id = member.method;
  // Takes the static and the instance form of one JNI function and calls the one that suits the
  // target. Check runs before the result is used, as the result means nothing once Java has
  // thrown.
  auto call = [&](auto onStatic, auto onObject) {
    auto result = isStatic ? (env->*onStatic)(static_cast<jclass>(ref), id, a) : (env->*onObject)(ref, id, a);
    r.Check();
    return result;
  };
  switch (member.result) {
    // Handled apart from the others because call stores a result, which void does not have.
    case Kind::Void:
      if (isStatic) env->CallStaticVoidMethodA(static_cast<jclass>(ref), id, a); else env->CallVoidMethodA(ref, id, a);
      r.Check();
      return nullptr;
    case Kind::Boolean: return call(&JNIEnv::CallStaticBooleanMethodA, &JNIEnv::CallBooleanMethodA) == JNI_TRUE;
    case Kind::Byte: return std::int32_t{call(&JNIEnv::CallStaticByteMethodA, &JNIEnv::CallByteMethodA)};
    case Kind::Char: return std::int32_t{call(&JNIEnv::CallStaticCharMethodA, &JNIEnv::CallCharMethodA)};
    case Kind::Short: return std::int32_t{call(&JNIEnv::CallStaticShortMethodA, &JNIEnv::CallShortMethodA)};
    case Kind::Int: return std::int32_t{call(&JNIEnv::CallStaticIntMethodA, &JNIEnv::CallIntMethodA)};
    case Kind::Long: return std::int64_t{call(&JNIEnv::CallStaticLongMethodA, &JNIEnv::CallLongMethodA)};
    case Kind::Reference: break;
    // Reached before the call is made, so a method that returns float or double is refused without
    // having run.
    default: throw JavaException("java.lang.UnsupportedOperationException: the bridge carries no floating-point values");
  }
  // Value takes a copy or a global reference, after which the local one is deleted at the end of
  // the scope.
  Local result(env, call(&JNIEnv::CallStaticObjectMethodA, &JNIEnv::CallObjectMethodA));
  return Value(result.get());
}

}  // namespace hatchway
