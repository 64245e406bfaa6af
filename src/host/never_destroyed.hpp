// Storage for a process-wide static that is built at load time and never
// destroyed, so that no thread can meet it half torn down at process exit.
#pragma once

namespace trovex::host {

template <class Value>
class NeverDestroyed {
public:
    constexpr NeverDestroyed() : value_() {}
    ~NeverDestroyed() {}
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;

    Value& get() { return value_; }
    Value* operator->() { return &value_; }

private:
    union {
        Value value_;
    };
};

}  // namespace trovex::host
