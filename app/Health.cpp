#include "app/Health.h"

#include <algorithm>

#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "core/pooling/PoolingExt.h"

namespace App {

namespace {
double RoundMb(double mb) { return std::round(mb * 10) / 10; }
}  // namespace

long long Health::PoolObjects() {
    return static_cast<long long>(Pooling::PoolingExt::TotalObjects());
}

double Health::ResidentMb() {
    // The second field of /proc/self/statm is the resident pages; read with
    // plain system calls so that asking allocates nothing.
    char text[128] = {};
    const int fd = ::open("/proc/self/statm", O_RDONLY);
    if (fd < 0) return 0;
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    char* end = nullptr;
    std::strtol(text, &end, 10);
    const long resident = std::strtol(end, nullptr, 10);
    return RoundMb(static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0));
}

double Health::PeakResidentMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // The kernel's high-water mark is brought up to date only now and then,
    // so it can lag the present figure a little: the peak is never below it.
    return std::max(RoundMb(static_cast<double>(u.ru_maxrss) / 1024.0), ResidentMb());  // kilobytes on Linux
}

}  // namespace App
