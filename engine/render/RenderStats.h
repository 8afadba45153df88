#pragma once

namespace engine {

// What the last rendered frame cost: the benchmark and the debug panel read it.
struct RenderStats {
    int drawCalls = 0;          // GL draw calls issued (0 for the null renderer)
    int renderers = 0;          // active renderers considered
    int visibleRenderers = 0;   // of which inside the camera's view
    int instances = 0;          // mesh copies drawn
    int blendedTriangles = 0;   // trails, lines, text, particles, shadows
    int overlayVertices = 0;    // the screen's UI (six per quad)
    double cpuMilliseconds = 0; // culling, batching and submission on the CPU
    double frameMilliseconds = 0;  // the whole render step on the CPU (the GPU may still be drawing)
    double presentMilliseconds = 0;  // showing the frame (a software GL draws it then), when a window does
    long long frames = 0;
    // Sums over all frames rendered so far, for averages.
    long long totalDrawCalls = 0;
    long long totalVisibleRenderers = 0;
    double totalFrameMilliseconds = 0;
    double totalPresentMilliseconds = 0;
};

}  // namespace engine
