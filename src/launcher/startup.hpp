#pragma once
#include <cstddef>
#include <functional>

#include "context/app_context.hpp"

namespace melvora_desktop {

inline constexpr std::size_t context_thread_stack_size = 8 * 1024 * 1024;
inline constexpr int context_failure_exit_code = 101;
inline constexpr const char* context_thread_name = "creates the generated application context";
inline constexpr const char* context_failure_line =
    "the generated application context failed during its creation";

// Runs `build` on the context thread and waits for it. When the thread cannot be created,
// or the body fails (it reports that itself), the process ends here with status 101.
AppContext build_on_context_thread(std::function<AppContext()> build);

// Prepares the window shell, builds the context and runs the application. Returns only
// by a fatal failure.
void run_app();

}  // namespace melvora_desktop
