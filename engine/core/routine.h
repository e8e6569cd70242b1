#pragma once
// Timed routines as C++20 coroutines:
//
//   Routine Spawner::SpawnLater() {
//       co_await Seconds(0.3f);
//       while (!ready) co_await NextFrame();
//   }
//
// A routine starts when handed to Component::StartRoutine and runs up to its first wait at
// once; the world resumes it when its wait is over (after Update, each frame).
#include "engine/core/coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"

namespace sk {

using RoutineId = uint64_t;

enum class WaitKind { None, Frames, Seconds, Condition };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;      // game time, for Seconds
    uint64_t frame = 0;    // frame number at which it may resume
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        uint64_t* frameCounter = nullptr;
        const double* clock = nullptr;
        // The engine object whose member coroutine this is (or that a free coroutine takes by
        // reference first): the routine ends when it dies, whoever it was started on.
        const Object* memberOf = nullptr;
        std::weak_ptr<void> memberAlive;

        promise_type() = default;
        template <class First, class... Rest>
        explicit promise_type(First& first, Rest&&...) {
            if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<First>>) {
                memberOf = &first;
                memberAlive = first.aliveToken();
            }
        }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { destroy(); }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Waits the given seconds of game time (at least until the next frame).
struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait.kind = WaitKind::Seconds;
        p.wait.until = *p.clock + seconds;
        p.wait.frame = *p.frameCounter + 1;
    }
    void await_resume() const noexcept {}
};

// Waits one frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait.kind = WaitKind::Frames;
        p.wait.frame = *p.frameCounter + 1;
    }
    void await_resume() const noexcept {}
};

// Waits until the condition holds, checking once a frame.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        auto& p = h.promise();
        p.wait.kind = WaitKind::Condition;
        p.wait.frame = *p.frameCounter + 1;
        p.wait.condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace sk
