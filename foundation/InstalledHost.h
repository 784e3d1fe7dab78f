#pragma once

// The one installed implementation of an interface a lower layer declares and a higher layer
// implements: a host class derives from InstalledHost<itself> and gets get() and set(). The
// host in use is the one put in place, else a plain instance of the class itself, whose
// answers are the safe ones of a program without the higher layer. Main thread only.
template <class Host>
class InstalledHost {
public:
    // The host in use (never null).
    static Host& get() { return installed != nullptr ? *installed : base(); }
    // Puts a host in place (the caller keeps ownership); null goes back to the plain one.
    static void set(Host* host) { installed = host; }

private:
    static Host& base()
    {
        static Host plain;
        return plain;
    }
    static inline Host* installed = nullptr;
};
