# The libraries the game links, for the browser build. Header-only ones come
# from the machine's own include folders; those without an offline port are
# compiled here from Debian's source packages, unpacked by scripts/web.sh into
# LR_WEB_SOURCES. Only the parts the game links are compiled. The targets get
# the names the desktop build finds, so the rest of the build is the same.
set(LR_WEB_SOURCES "${CMAKE_BINARY_DIR}/src" CACHE PATH "Unpacked source packages (scripts/web.sh)")
foreach(pkg bullet box2d freetype imgui)
  if(NOT EXISTS "${LR_WEB_SOURCES}/${pkg}/.unpacked")
    message(FATAL_ERROR "${LR_WEB_SOURCES}/${pkg} is missing: build the web version with scripts/web.sh")
  endif()
endforeach()

# Header-only libraries: a folder of links to the system's copies, so that no
# other system header is seen by the browser compiler.
set(LR_WEB_INCLUDE "${CMAKE_BINARY_DIR}/include")
file(MAKE_DIRECTORY "${LR_WEB_INCLUDE}")
foreach(dir nlohmann glm spdlog fmt)
  if(NOT EXISTS "${LR_WEB_INCLUDE}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${LR_WEB_INCLUDE}/${dir}" SYMBOLIC)
  endif()
endforeach()
add_library(lr_web_headers INTERFACE)
target_include_directories(lr_web_headers SYSTEM INTERFACE "${LR_WEB_INCLUDE}" "${CMAKE_SOURCE_DIR}/web/compat")
add_library(glm::glm ALIAS lr_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS lr_web_headers)

# spdlog and fmt in their header-only forms.
add_library(lr_web_spdlog INTERFACE)
target_link_libraries(lr_web_spdlog INTERFACE lr_web_headers)
target_compile_definitions(lr_web_spdlog INTERFACE SPDLOG_HEADER_ONLY FMT_HEADER_ONLY SPDLOG_NO_THREAD_ID
  SPDLOG_FMT_EXTERNAL)
add_library(spdlog::spdlog ALIAS lr_web_spdlog)

# stb: the headers, with their implementations compiled once here.
set(LR_WEB_STB "${CMAKE_BINARY_DIR}/stb_implementation.c")
file(WRITE "${LR_WEB_STB}.in" "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n")
configure_file("${LR_WEB_STB}.in" "${LR_WEB_STB}" COPYONLY)
add_library(lr_web_stb STATIC "${LR_WEB_STB}")
target_include_directories(lr_web_stb SYSTEM PUBLIC /usr/include/stb)
add_library(PkgConfig::STB ALIAS lr_web_stb)

# Bullet: linear math, collision and dynamics, each from its one-file build.
set(BULLET_SRC "${LR_WEB_SOURCES}/bullet/src")
add_library(lr_web_bullet STATIC ${BULLET_SRC}/btLinearMathAll.cpp ${BULLET_SRC}/btBulletCollisionAll.cpp
  ${BULLET_SRC}/btBulletDynamicsAll.cpp)
target_include_directories(lr_web_bullet SYSTEM PUBLIC "${BULLET_SRC}")
target_compile_options(lr_web_bullet PRIVATE -w)
add_library(PkgConfig::BULLET ALIAS lr_web_bullet)

# Box2D: collision, common and dynamics.
set(BOX2D_DIR "${LR_WEB_SOURCES}/box2d")
file(GLOB_RECURSE BOX2D_SOURCES "${BOX2D_DIR}/src/collision/*.cpp" "${BOX2D_DIR}/src/common/*.cpp"
  "${BOX2D_DIR}/src/dynamics/*.cpp")  # no rope: the game has none
add_library(lr_web_box2d STATIC ${BOX2D_SOURCES})
target_include_directories(lr_web_box2d SYSTEM PUBLIC "${BOX2D_DIR}/include")
target_include_directories(lr_web_box2d PRIVATE "${BOX2D_DIR}/src")
target_compile_options(lr_web_box2d PRIVATE -w)
add_library(box2d::box2d ALIAS lr_web_box2d)

# FreeType: the font formats of the game's faces (TrueType and CFF outlines),
# the anti-aliased rasteriser and the auto-hinter; no compression or image libraries.
set(FT_DIR "${LR_WEB_SOURCES}/freetype")
set(FT_CONFIG "${CMAKE_BINARY_DIR}/freetype-config")
file(MAKE_DIRECTORY "${FT_CONFIG}")
file(WRITE "${FT_CONFIG}/lr_ftmodule.h.in"
  "FT_USE_MODULE( FT_Module_Class, autofit_module_class )\n"
  "FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )\n"
  "FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )\n"
  "FT_USE_MODULE( FT_Module_Class, psaux_module_class )\n"
  "FT_USE_MODULE( FT_Module_Class, psnames_module_class )\n"
  "FT_USE_MODULE( FT_Module_Class, pshinter_module_class )\n"
  "FT_USE_MODULE( FT_Module_Class, sfnt_module_class )\n"
  "FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )\n")
file(WRITE "${FT_CONFIG}/lr_ftoption.h.in"
  "#include <freetype/config/ftoption.h>\n"
  "#undef FT_CONFIG_OPTION_USE_ZLIB\n#undef FT_CONFIG_OPTION_USE_BZIP2\n#undef FT_CONFIG_OPTION_USE_PNG\n"
  "#undef FT_CONFIG_OPTION_USE_HARFBUZZ\n#undef FT_CONFIG_OPTION_USE_BROTLI\n")
configure_file("${FT_CONFIG}/lr_ftmodule.h.in" "${FT_CONFIG}/lr_ftmodule.h" COPYONLY)
configure_file("${FT_CONFIG}/lr_ftoption.h.in" "${FT_CONFIG}/lr_ftoption.h" COPYONLY)
set(FT_SOURCES base/ftsystem.c base/ftinit.c base/ftdebug.c base/ftbase.c base/ftmm.c base/ftbitmap.c
  base/ftglyph.c autofit/autofit.c truetype/truetype.c cff/cff.c psaux/psaux.c psnames/psnames.c
  pshinter/pshinter.c sfnt/sfnt.c smooth/smooth.c)
list(TRANSFORM FT_SOURCES PREPEND "${FT_DIR}/src/")
add_library(lr_web_freetype STATIC ${FT_SOURCES})
target_include_directories(lr_web_freetype SYSTEM PUBLIC "${FT_DIR}/include")
target_include_directories(lr_web_freetype PRIVATE "${FT_CONFIG}")
target_compile_definitions(lr_web_freetype PRIVATE FT2_BUILD_LIBRARY
  "FT_CONFIG_MODULES_H=<lr_ftmodule.h>" "FT_CONFIG_OPTIONS_H=<lr_ftoption.h>")
target_compile_options(lr_web_freetype PRIVATE -w)
add_library(PkgConfig::FREETYPE ALIAS lr_web_freetype)

# Dear ImGui for the debug panel: its core and the OpenGL 3 renderer in its
# OpenGL ES 3 (WebGL 2) form. The headers are found as on the desktop
# (<imgui.h>, <backends/imgui_impl_opengl3.h>).
set(IMGUI_DIR "${LR_WEB_SOURCES}/imgui")
add_library(lr_web_imgui STATIC ${IMGUI_DIR}/imgui.cpp ${IMGUI_DIR}/imgui_draw.cpp ${IMGUI_DIR}/imgui_tables.cpp
  ${IMGUI_DIR}/imgui_widgets.cpp ${IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
target_include_directories(lr_web_imgui SYSTEM PUBLIC "${IMGUI_DIR}")
target_compile_definitions(lr_web_imgui PRIVATE IMGUI_IMPL_OPENGL_ES3)
target_compile_options(lr_web_imgui PRIVATE -w)
