// Lambdas as the callbacks of the system's enumerations (windows, resources, locales,
// calendars, code pages). The callback the system calls is noexcept and CALLBACK: an
// exception from the lambda never unwinds through the system's frames. It is caught there,
// stops the enumeration, and is thrown again once the enumeration function has returned.
//
//   std::vector<HWND> windows;
//   EnumerateWith(
//       [&](HWND Window) {
//         windows.push_back(Window);
//         return true;  // false stops the enumeration
//       },
//       [](auto& Callback) {
//         return EnumThreadWindows(GetCurrentThreadId(), Callback.WithParam, Callback.Param());
//       });
//
// WithParam is for enumerations that hand a context value (LPARAM, LONG_PTR) back as the
// callback's last argument; the lambda gets the arguments before it. WithoutParam is for
// those that have none (EnumSystemLocalesW, EnumCalendarInfoW, EnumSystemCodePagesW): the
// callback finds the lambda through a slot of the calling thread, set while the enumeration
// runs. Either is converted to the enumeration's own callback type by the compiler, which
// rejects a lambda or a calling convention that does not fit; nothing is cast.
#pragma once

#include <windows.h>

#include <cstddef>
#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vx {

template <class TBody>
class TEnumCallback {
 public:
  explicit TEnumCallback(TBody& Body) noexcept : Body_(Body), Previous_(Current_) {
    Current_ = this;
  }
  ~TEnumCallback() { Current_ = Previous_; }
  TEnumCallback(const TEnumCallback&) = delete;
  TEnumCallback& operator=(const TEnumCallback&) = delete;

  // The context value WithParam expects as its last argument.
  LONG_PTR Param() noexcept { return reinterpret_cast<LONG_PTR>(this); }

  template <class... TArgs>
  static BOOL CALLBACK WithParam(TArgs... Args) noexcept {
    static_assert(sizeof...(TArgs) >= 1, "the enumeration passes no context value");
    std::tuple<TArgs...> args(Args...);
    auto* self = reinterpret_cast<TEnumCallback*>(std::get<sizeof...(TArgs) - 1>(args));
    return self->Invoke(args, std::make_index_sequence<sizeof...(TArgs) - 1>());
  }

  template <class... TArgs>
  static BOOL CALLBACK WithoutParam(TArgs... Args) noexcept {
    std::tuple<TArgs...> args(Args...);
    return Current_->Invoke(args, std::index_sequence_for<TArgs...>());
  }

  // Throws what the lambda threw, if it did.
  void Rethrow() const {
    if (Error_) std::rethrow_exception(Error_);
  }

 private:
  template <class TTuple, std::size_t... I>
  BOOL Invoke(TTuple& Args, std::index_sequence<I...>) noexcept {
    if (Error_) return FALSE;
    try {
      return Body_(std::get<I>(Args)...) ? TRUE : FALSE;
    } catch (...) {
      Error_ = std::current_exception();
      return FALSE;
    }
  }

  TBody& Body_;
  std::exception_ptr Error_;
  TEnumCallback* Previous_;
  static thread_local inline TEnumCallback* Current_ = nullptr;
};

// Runs Start(Callback), which calls the enumeration with Callback.WithParam and
// Callback.Param() or with Callback.WithoutParam, and Body for every item it reports.
// Returns what Start returned; throws what Body threw, after the enumeration has returned.
template <class TBody, class TStart>
decltype(auto) EnumerateWith(TBody&& Body, TStart&& Start) {
  using TCallback = TEnumCallback<std::remove_reference_t<TBody>>;
  TCallback callback(Body);
  if constexpr (std::is_void_v<decltype(Start(callback))>) {
    Start(callback);
    callback.Rethrow();
  } else {
    auto result = Start(callback);
    callback.Rethrow();
    return result;
  }
}

}  // namespace vx
