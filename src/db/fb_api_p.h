#pragma once

#include "db/db_error.h"

#include <firebird/Interface.h>
#include <string>
#include <utility>

namespace verda::db_detail {

Firebird::IMaster* Master();
Firebird::IUtil* Util();

/// Turns an engine status into a DbError (first status code, SQL code, text).
DbError MakeDbError(const Firebird::IStatus* status);

/// Runs f with a throwing status wrapper and turns engine failures into
/// DbError. The wrapper is passed to f.
template <typename F>
auto CallFb(F&& f) -> decltype(f(std::declval<Firebird::ThrowStatusWrapper*>())) {
    Firebird::ThrowStatusWrapper status(Master()->getStatus());
    struct Disposer {
        Firebird::ThrowStatusWrapper& s;
        ~Disposer() { s.dispose(); }
    } disposer{status};
    try {
        return f(&status);
    } catch (const Firebird::FbException& e) {
        throw MakeDbError(e.getStatus());
    }
}

/// Releases (or disposes of) an interface on scope exit.
template <typename T>
class FbRef {
public:
    FbRef() = default;
    explicit FbRef(T* p) : p_(p) {}
    FbRef(const FbRef&) = delete;
    FbRef& operator=(const FbRef&) = delete;
    FbRef(FbRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    FbRef& operator=(FbRef&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    ~FbRef() { reset(); }

    void reset(T* p = nullptr) {
        if (p_ != nullptr) {
            if constexpr (requires(T * t) { t->release(); }) {
                p_->release();
            } else {
                p_->dispose();
            }
        }
        p_ = p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T* release() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

/// Days between the engine's date origin (17 Nov 1858) and the program's
/// (30 Dec 1899).
constexpr int kIscDateOffset = 15018;

} // namespace verda::db_detail
