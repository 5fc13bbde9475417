# Builds for arm64 Linux with the host's clang and lld against Debian's multiarch arm64 libraries
# (scripts/install-arm64-deps), and runs what it builds under qemu's user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})
# Multiarch keeps both architectures under /usr: the libraries and pkg-config files of the target
# are told apart by their folder, not by a separate root.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
find_program(HATCHWAY_QEMU qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${HATCHWAY_QEMU})
# The target's Java VM, loaded by the Java bridge over JNI.
set(HATCHWAY_JAVA_HOME /usr/lib/jvm/java-17-openjdk-arm64 CACHE PATH "Java home of the target")
