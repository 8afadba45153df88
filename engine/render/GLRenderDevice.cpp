/*
 * Draws a frame with OpenGL from a prepared list: instanced solid meshes first, then blended
 * world-space triangles, then the screen-space overlay. Construction builds one program for each
 * of these passes and records the vertex layouts, while mesh buffers are made when a mesh is first
 * drawn and kept until destruction. Per-frame vertices and instances go through growing stream
 * buffers. The passes share the context's global state, so each sets what it needs and puts back
 * what later steps rely on. A current context is needed from construction to destruction.
 */
#include "engine/render/GLRenderDevice.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Font.h"
#include "engine/render/GL.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderStats.h"
#include "engine/ui/UiFont.h"

namespace engine {
namespace {

// The mat4 takes locations 1 to 4, one for each column, which is why the colour starts at 5.
// Upload sets up the same numbers, so both must change together.
const char* kMeshVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in mat4 aModel;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aEmission;
layout(location = 7) in vec4 aParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmission;
out float vGray;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = aColor;
    vEmission = aEmission.rgb;
    vGray = aParams.x;
    gl_Position = uViewProj * world;
}
)";

// uLightDir points the way the light travels, hence the minus sign. Emission is added after
// lighting, so it shows on unlit faces, but before the grey mix, so it loses its colour too. Fog
// grows linearly with distance: from 100 to 300, a point 200 away is half fog. The 0.001 floor
// avoids dividing by zero when start and end are equal.
const char* kMeshFragment = R"(in vec3 vWorld;
in vec4 vColor;
in vec3 vEmission;
in float vGray;
uniform vec3 uCamera;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 outColor;
void main() {
    // Flat faces: the normal of the triangle from screen-space derivatives,
    // turned towards the camera.
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toCamera = uCamera - vWorld;
    if (dot(n, toCamera) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 c = vColor.rgb * (uAmbient + uLightColor * diffuse) + vEmission;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(c, vec3(luma), clamp(vGray, 0.0, 1.0));
    float fog = clamp((length(toCamera) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    outColor = vec4(mix(c, uFogColor, fog), vColor.a);
}
)";

// Positions are already in world space, so there is no model matrix. The mode arrives as a float
// and is rounded by adding 0.5 before truncation; it is flat because integers cannot be
// interpolated.
const char* kBlendVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aMode;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
flat out int vMode;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    vUv = aUv;
    vMode = int(aMode + 0.5);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Mode 1 takes its coverage from the font atlas and mode 2 draws a disc, full up to 0.35 of the
// radius and gone at the edge; other modes keep the plain vertex colour. The disc needs texture
// coordinates that run from 0 to 1 across its quad, since their middle is taken as the centre.
const char* kBlendFragment = R"(in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
flat in int vMode;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform sampler2D uFont;
out vec4 outColor;
void main() {
    vec4 c = vColor;
    if (vMode == 1) {
        c.a *= texture(uFont, vUv).r;
    } else if (vMode == 2) {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.35, 1.0, r);
    }
    if (c.a <= 0.003) discard;
    float fog = clamp((length(uCamera - vWorld) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    if (vMode == 2) c.a *= 1.0 - fog;   // shadows fade into the fog
    else c.rgb = mix(c.rgb, uFogColor, fog);
    outColor = c;
}
)";

// Maps pixels with the origin at the top left to clip space, flipping y. On a screen 800 wide, x
// 200 becomes -0.5, and y 0 becomes 1, the top edge.
const char* kOverlayVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec2 aFill;
uniform vec2 uScreen;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vShape;
flat out float vFill;
void main() {
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    vFill = aFill.x;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// In mode 2 the shape holds the corner radius in y and the half size in zw. For half size (50, 20)
// and radius 10, the point (50, 0) gives q (10, -10) and d 0, so the edge gets half coverage,
// while the centre gives d -20 and full coverage. A fill below 1 keeps a clockwise wedge from the
// top: a point straight to the right is at turn 0.25, so a fill of 0.2 drops it.
const char* kOverlayFragment = R"(in vec2 vLocal;
in vec4 vColor;
flat in vec4 vShape;
flat in float vFill;
uniform sampler2D uAtlas;
out vec4 outColor;
void main() {
    vec4 c = vColor;
    int mode = int(vShape.x + 0.5);
    if (mode == 1) {
        c.a *= texture(uAtlas, vLocal).r;
    } else if (mode == 2) {
        // Rounded box by its distance field, smoothed over one pixel; vLocal
        // is in pixels from the centre with y down, so "up" is -y.
        vec2 q = abs(vLocal) - (vShape.zw - vec2(vShape.y));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.y;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
        if (vFill < 1.0) {
            float turn = atan(vLocal.x, -vLocal.y) / 6.2831853;
            if (turn < 0.0) turn += 1.0;
            if (turn > vFill) discard;
        }
    }
    if (c.a <= 0.003) discard;
    outColor = c;
}
)";

// The prefix goes in as the first of two strings because GLSL wants the version line ahead of
// everything else. The sources above therefore must not carry their own.
unsigned Compile(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    const char* parts[2] = {LR_GLSL_PREFIX, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        // The log must be read before the shader is deleted, since it goes with it.
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("GL shader does not compile: ") + log);
    }
    return s;
}

// Returns a program the caller owns, or throws with the driver's log.
unsigned Link(const char* vertex, const char* fragment) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string("GL program does not link: ") + log);
    }
    return p;
}

// Grows a buffer to hold at least `bytes` (doubling), then writes the data.
void Stream(GLenum target, unsigned buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // Doubles from 4096 until the data fits, so 10000 bytes get 16384. The capacity never
        // shrinks and belongs to this one buffer, so the caller must keep the two together.
        size_t c = capacity ? capacity : 4096;
        while (c < bytes) c *= 2;
        capacity = c;
    }
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);  // orphan last frame's data
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

std::string GLRenderDevice::Describe() {
    // glGetString can return null, for instance without a current context, and a std::string must
    // not be built from null.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("OpenGL ") + (version ? version : "?") + ", " + (renderer ? renderer : "?");
}

GLRenderDevice::GLRenderDevice() {
    // Checked before any shader is compiled, so that an old context is reported by its version and
    // not by a puzzling compile error.
    if (!GLContextIsEnough()) throw std::runtime_error(LR_GL_NAME " or later is needed, the context has " + Describe());
    meshProgram_ = Link(kMeshVertex, kMeshFragment);
    blendProgram_ = Link(kBlendVertex, kBlendFragment);
    // A uniform the driver dropped as unused gets location -1, and GL silently ignores writes to
    // that.
    mViewProj_ = glGetUniformLocation(meshProgram_, "uViewProj");
    mCamera_ = glGetUniformLocation(meshProgram_, "uCamera");
    mLightDir_ = glGetUniformLocation(meshProgram_, "uLightDir");
    mLightColor_ = glGetUniformLocation(meshProgram_, "uLightColor");
    mAmbient_ = glGetUniformLocation(meshProgram_, "uAmbient");
    mFogColor_ = glGetUniformLocation(meshProgram_, "uFogColor");
    mFog_ = glGetUniformLocation(meshProgram_, "uFog");
    bViewProj_ = glGetUniformLocation(blendProgram_, "uViewProj");
    bCamera_ = glGetUniformLocation(blendProgram_, "uCamera");
    bFogColor_ = glGetUniformLocation(blendProgram_, "uFogColor");
    bFog_ = glGetUniformLocation(blendProgram_, "uFog");
    bFont_ = glGetUniformLocation(blendProgram_, "uFont");

    glGenVertexArrays(1, &blendVao_);
    glGenBuffers(1, &blendBuffer_);
    glBindVertexArray(blendVao_);
    // Each glVertexAttribPointer call stores the buffer bound at that moment in the vertex array,
    // so the buffer must be bound first. Stream later reallocates the storage under the same name,
    // which leaves these pointers valid.
    glBindBuffer(GL_ARRAY_BUFFER, blendBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(BlendVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BlendVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BlendVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BlendVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BlendVertex, mode)));
    glBindVertexArray(0);
    UploadFontAtlas();

    overlayProgram_ = Link(kOverlayVertex, kOverlayFragment);
    oScreen_ = glGetUniformLocation(overlayProgram_, "uScreen");
    oAtlas_ = glGetUniformLocation(overlayProgram_, "uAtlas");
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayBuffer_);
    // Just a name for now; DrawOverlay gives the texture its pixels and filters when the atlas
    // version differs from the one last uploaded.
    glGenTextures(1, &uiAtlas_);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
    const auto ostride = static_cast<GLsizei>(sizeof(OverlayVertex));
    // The index in this table is the shader location, so its order must follow kOverlayVertex.
    const struct {
        int size;
        size_t offset;
    } attributes[5] = {{2, offsetof(OverlayVertex, position)}, {2, offsetof(OverlayVertex, local)},
                       {4, offsetof(OverlayVertex, color)},    {4, offsetof(OverlayVertex, shape)},
                       {2, offsetof(OverlayVertex, fill)}};
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, attributes[a].size, GL_FLOAT, GL_FALSE, ostride,
                              reinterpret_cast<void*>(attributes[a].offset));
    }
    glBindVertexArray(0);
}

// Needs the context that made these objects to be current still, as the names mean nothing outside
// it.
GLRenderDevice::~GLRenderDevice() {
    for (auto& [mesh, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        const GLuint buffers[3] = {g.vertexBuffer, g.indexBuffer, g.instanceBuffer};
        glDeleteBuffers(3, buffers);
    }
    glDeleteVertexArrays(1, &blendVao_);
    glDeleteBuffers(1, &blendBuffer_);
    glDeleteTextures(1, &fontTexture_);
    glDeleteVertexArrays(1, &overlayVao_);
    glDeleteBuffers(1, &overlayBuffer_);
    glDeleteTextures(1, &uiAtlas_);
    glDeleteProgram(overlayProgram_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(blendProgram_);
}

void GLRenderDevice::UploadFontAtlas() {
    const Font& font = Font::Default();
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // Atlas rows are packed one byte per pixel. GL's default alignment of 4 would expect padding
    // at widths not divisible by 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.Atlas().data());
    // The default minifying filter expects mipmaps, and with none uploaded the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Takes effect at the next DrawFrame. Sizes below 1 become 1, which also keeps the overlay shader
// from dividing by zero.
void GLRenderDevice::SetViewport(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

// Buffers are cached by the mesh's address and filled once. A mesh must therefore keep its address
// and contents after its first draw; later edits to its vertices or indices do not reach the GPU.
GLRenderDevice::GpuMesh& GLRenderDevice::Upload(const Mesh& mesh) {
    auto it = meshes_.find(&mesh);
    if (it != meshes_.end()) return it->second;
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vertexBuffer);
    glGenBuffers(1, &g.indexBuffer);
    glGenBuffers(1, &g.instanceBuffer);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(glm::vec3)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    // The index buffer binding is part of the vertex array's state, so it has to be made while
    // that array is bound; DrawBatch relies on it and binds no index buffer itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<int>(mesh.indices.size());
    // From here on the pointers refer to the instance buffer. It has no storage yet; DrawBatch
    // streams the data in before drawing.
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    // A matrix attribute is set up column by column: column 2 goes to location 3, 32 bytes into
    // the model matrix.
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(1 + c);
        glVertexAttribPointer(1 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(InstanceData, model) + sizeof(glm::vec4) * c));
        // Divisor 1 moves on once per instance; with the default 0 each vertex would read a
        // different matrix.
        glVertexAttribDivisor(1 + c, 1);
    }
    const size_t offsets[3] = {offsetof(InstanceData, color), offsetof(InstanceData, emission),
                               offsetof(InstanceData, params)};
    for (int a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(5 + a);
        glVertexAttribPointer(5 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsets[a]));
        glVertexAttribDivisor(5 + a, 1);
    }
    glBindVertexArray(0);
    return meshes_.emplace(&mesh, g).first->second;
}

// `instances` must point to `count` tightly packed InstanceData records, as the byte size is
// worked out from that type. However many instances there are, they count as one draw call.
void GLRenderDevice::DrawBatch(const Mesh& mesh, const void* instances, size_t count, RenderStats& stats) {
    if (count == 0 || mesh.indices.empty()) return;
    GpuMesh& g = Upload(mesh);
    glBindVertexArray(g.vao);
    Stream(GL_ARRAY_BUFFER, g.instanceBuffer, g.instanceCapacity, instances, count * sizeof(InstanceData));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++stats.drawCalls;
}

void GLRenderDevice::DrawFrame(const FrameSetup& frame, const RenderList& list, RenderStats& stats) {
    glViewport(0, 0, width_, height_);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera there are no usable matrices, so the frame is the clear colour with the
    // overlay on top.
    if (!frame.hasCamera) {
        DrawOverlay(list, stats);
        if (finishEachFrame_) glFinish();
        return;
    }
    const glm::mat4 viewProj = frame.projection * frame.view;

    // State is set afresh here because the overlay pass leaves face culling off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Shapes wind counter-clockwise seen from outside in the world; the view
    // mirrors once (the world's forward is +z, the view's -z), so on screen
    // their front faces wind clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(mViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(mCamera_, 1, glm::value_ptr(frame.cameraPosition));
    glUniform3fv(mLightDir_, 1, glm::value_ptr(frame.lightDirection));
    glUniform3fv(mLightColor_, 1, glm::value_ptr(glm::vec3(frame.lightColor)));
    glUniform3fv(mAmbient_, 1, glm::value_ptr(glm::vec3(frame.ambientColor)));
    glUniform3fv(mFogColor_, 1, glm::value_ptr(glm::vec3(frame.fogColor)));
    glUniform2f(mFog_, frame.fogStart, frame.fogEnd);
    // Solid batches go before blended ones: they fill the depth buffer that hides blended
    // triangles behind them.
    for (const RenderList::Batch& b : list.ShapeBatches())
        DrawBatch(*b.mesh, b.instances.data(), b.instances.size(), stats);
    for (const RenderList::Batch& b : list.MeshBatches())
        DrawBatch(*b.mesh, b.instances.data(), b.instances.size(), stats);

    const auto& blended = list.Blended();
    if (!blended.empty()) {
        glDisable(GL_CULL_FACE);  // ribbons and quads are seen from either side
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The depth test stays on but writing is off, so blended triangles are hidden by solid
        // ones yet do not cut holes in each other. They layer in the order the list holds them.
        glDepthMask(GL_FALSE);
        glUseProgram(blendProgram_);
        glUniformMatrix4fv(bViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(bCamera_, 1, glm::value_ptr(frame.cameraPosition));
        glUniform3fv(bFogColor_, 1, glm::value_ptr(glm::vec3(frame.fogColor)));
        glUniform2f(bFog_, frame.fogStart, frame.fogEnd);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, fontTexture_);
        // A sampler uniform takes the texture unit's index, 0 for GL_TEXTURE0, not the texture's
        // name.
        glUniform1i(bFont_, 0);
        glBindVertexArray(blendVao_);
        Stream(GL_ARRAY_BUFFER, blendBuffer_, blendCapacity_, blended.data(), blended.size() * sizeof(BlendVertex));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(blended.size()));
        ++stats.drawCalls;
        // glClear obeys the depth mask, so leaving it off would keep the next frame from clearing
        // its depth.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    DrawOverlay(list, stats);
    if (finishEachFrame_) glFinish();
}

// Runs after the scene with depth testing off, so it covers whatever is there, and later triangles
// cover earlier ones.
void GLRenderDevice::DrawOverlay(const RenderList& list, RenderStats& stats) {
    const auto& overlay = list.Overlay();
    if (overlay.empty()) return;
    const UiFontAtlas& atlas = UiFontAtlas::Instance();
    glActiveTexture(GL_TEXTURE0);
    // Bound before the version check because an upload writes to the bound texture, and the draw
    // below samples it either way.
    glBindTexture(GL_TEXTURE_2D, uiAtlas_);
    if (atlas.Version() != uiAtlasVersion_) {
        // Fonts bake their glyphs on first use: upload whenever the atlas grew.
        uiAtlasVersion_ = atlas.Version();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, UiFontAtlas::kWidth, UiFontAtlas::kHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.Pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives 0.5
    // + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlayProgram_);
    // Uses the viewport's size, so overlay positions must be in the same drawable pixels.
    glUniform2f(oScreen_, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(oAtlas_, 0);
    glBindVertexArray(overlayVao_);
    Stream(GL_ARRAY_BUFFER, overlayBuffer_, overlayCapacity_, overlay.data(), overlay.size() * sizeof(OverlayVertex));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(overlay.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Returns tightly packed RGBA rows from the framebuffer bound for reading, top row first. GL
// delivers the bottom row first, so rows are copied in reverse: with height 3, output row 0 comes
// from row 2.
void GLRenderDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    width = width_;
    height = height_;
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> flipped(row * static_cast<size_t>(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    rgba.resize(flipped.size());
    for (int y = 0; y < height_; ++y)
        std::copy_n(flipped.data() + row * static_cast<size_t>(height_ - 1 - y), row, rgba.data() + row * static_cast<size_t>(y));
}

}  // namespace engine
