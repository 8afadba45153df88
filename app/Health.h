#pragma once

namespace App {

// Figures of the program's health that soak runs watch.
struct Health {
    // Objects in all pools, available and in use.
    static long long PoolObjects();
    // Resident memory now and at its peak, in megabytes.
    static double ResidentMb();
    static double PeakResidentMb();
};

}  // namespace App
