/*
 * Counts each message, copies it to the active capture and then passes it to a stderr logger. The
 * console level and switch affect only that last step, so counts and captures see messages the
 * console drops. All of it shares the one LogState.
 */
#include "engine/log/Log.h"

#include <memory>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    int counts[3] = {0, 0, 0};
    LogCapture* capture = nullptr;
    bool consoleEnabled = true;
};

LogState& State() {
    // The logger is created once, since spdlog refuses a second one registered under the same
    // name.
    static LogState s = [] {
        LogState st;
        st.console = spdlog::stderr_color_st("laneraider");
        st.console->set_pattern("[%l] %v");
        st.console->set_level(spdlog::level::warn);
        return st;
    }();
    return s;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // The level's value is the index, so it must stay within 0 to 2.
    ++s.counts[static_cast<int>(level)];
    if (s.capture) s.capture->lines_.push_back({level, std::string(text)});
    // Passing the text as an argument keeps braces in it from being read as format fields.
    if (s.consoleEnabled) s.console->log(ToSpd(level), "{}", text);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

int Log::Count(LogLevel level) { return State().counts[static_cast<int>(level)]; }
void Log::ResetCounts() {
    for (int& c : State().counts) c = 0;
}
void Log::SetConsoleLevel(LogLevel level) { State().console->set_level(ToSpd(level)); }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

// Captures nest: the newest one alone receives lines, and its destructor restores the one before,
// so they must end in reverse order.
LogCapture::LogCapture() : previous_(State().capture) { State().capture = this; }
LogCapture::~LogCapture() { State().capture = previous_; }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_) n += l.level == level;
    return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
