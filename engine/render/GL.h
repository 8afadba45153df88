#pragma once
// The GL the renderer draws with: OpenGL 3.3 core through libepoxy on a
// desktop, OpenGL ES 3.0 (WebGL 2) in a browser. The shaders are written once
// in the language both share; each starts with the version line and default
// precision of the GL it is compiled for.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define LR_GLSL_PREFIX "#version 300 es\nprecision highp float;\nprecision highp int;\n"
#define LR_GL_NAME "OpenGL ES 3.0"
#else
#include <epoxy/gl.h>
#define LR_GLSL_PREFIX "#version 330 core\n"
#define LR_GL_NAME "OpenGL 3.3"
#endif

namespace engine {

// Whether the current context is new enough for the renderer.
inline bool GLContextIsEnough() {
#ifdef __EMSCRIPTEN__
    return true;  // the browser window only opens with a WebGL 2 context
#else
    return epoxy_gl_version() >= 33;
#endif
}

}  // namespace engine
