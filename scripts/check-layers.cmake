# cmake -DROOT=<checkout> -P scripts/check-layers.cmake
#
# Fails when a source file includes a header from a folder above its own layer.
# The layers, lowest first (a folder may include its own layer's headers and
# those of any layer below; folders that share a rank never include each other):
#
#   engine -> core -> flow -> progression -> cars -> road -> player -> ui | effects | audio -> app -> bench
#
# The engine's tests (tests/engine/...) may include the engine, each other and
# the engine-only test support files, so they build and link without any game code.

if(NOT ROOT)
  message(FATAL_ERROR "check-layers: pass -DROOT=<checkout>")
endif()

set(LR_LAYERS engine core flow progression cars road player ui effects audio app bench)
set(rank_engine 0)
set(rank_core 1)
set(rank_flow 2)
set(rank_progression 3)
set(rank_cars 4)
set(rank_road 5)
set(rank_player 6)
set(rank_ui 7)
set(rank_effects 7)
set(rank_audio 7)
set(rank_app 8)
set(rank_bench 9)

set(violations "")
set(checked 0)

function(check_file file own)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    if(NOT DEFINED rank_${target} OR target STREQUAL own)
      continue()
    endif()
    if(NOT rank_${target} LESS rank_${own})
      file(RELATIVE_PATH rel "${ROOT}" "${file}")
      string(STRIP "${line}" line)
      set(violations "${violations}\n  ${rel} (${own}) includes ${target}: ${line}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

foreach(layer IN LISTS LR_LAYERS)
  file(GLOB_RECURSE sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(f IN LISTS sources)
    check_file("${f}" "${layer}")
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()

# The engine's tests: engine headers, their own folder, and the shared test
# support files that themselves include nothing of the game.
function(support_is_engine_only name out)
  set(path "${ROOT}/tests/support/${name}")
  if(NOT EXISTS "${path}")
    set(${out} FALSE PARENT_SCOPE)
    return()
  endif()
  file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"support/([^\"]+)\"")
      support_is_engine_only("${CMAKE_MATCH_1}" nested)
      if(NOT nested)
        set(${out} FALSE PARENT_SCOPE)
        return()
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/" AND NOT CMAKE_MATCH_1 STREQUAL "engine")
      set(${out} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE engine_tests "${ROOT}/tests/engine/*.h" "${ROOT}/tests/engine/*.cpp")
foreach(f IN LISTS engine_tests)
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    set(bad "")
    if(line MATCHES "#[ \t]*include[ \t]*\"support/([^\"]+)\"")
      support_is_engine_only("${CMAKE_MATCH_1}" ok)
      if(NOT ok)
        set(bad "a test support file that reaches game code")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*\"tests/engine/")
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/" AND NOT CMAKE_MATCH_1 STREQUAL "engine")
      set(bad "${CMAKE_MATCH_1}")
    endif()
    if(bad)
      file(RELATIVE_PATH rel "${ROOT}" "${f}")
      string(STRIP "${line}" line)
      set(violations "${violations}\n  ${rel} (engine test) includes ${bad}: ${line}")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "check-layers: includes that run against the layer order "
    "(engine -> core -> flow -> progression -> cars -> road -> player -> ui | effects | audio -> app -> bench):"
    "${violations}")
endif()
message(STATUS "check-layers: ${checked} files, every include follows the layer order")
