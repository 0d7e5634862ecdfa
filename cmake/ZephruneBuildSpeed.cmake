# How a target's files are compiled fast. Most of a file's compile time is spent parsing the
# standard, Qt and GoogleTest headers it includes; two standard CMake means parse them once for
# many files:
#
#   zephrune_compile_setup(<target> ENGINE|CORE|WIDGETS [TESTS] [BATCHED])
#
# - BATCHED (every library and test program, and the benchmarks): with ZEPHRUNE_UNITY_BUILD on (the
#   ci, sanitize and release presets), the target's files are compiled in batches of sixteen, one
#   compiler run a batch (a unity build). Files of one batch must not share a file-local name:
#   where two would, the file's texts and helpers go in a namespace named for the file
#   (recording_window::kTitle beside analysis_window's kTitle), never a copy renamed apart from the
#   other, so that no batch changes what a name means. A batch parses the headers once for sixteen
#   files, which costs less than loading a precompiled header in each file's compile (that load
#   alone is seconds of system time a file); sixteen took an eighth less processor time than eight
#   for the whole ci build, and a batch of the largest test program about 1.1 GB of memory.
# - Without batches (the dev preset), every target gets a precompiled header of the headers its
#   layer uses most: the engine sees no Qt, the data layer sees QtCore only, the windows see
#   QtWidgets, and the tests add GoogleTest and QtTest.
#
# Both are speed-ups only: every file still includes what it uses. The dev preset compiles each
# file on its own (with ZEPHRUNE_PRECOMPILED_HEADERS off, with nothing but its own includes), so
# that a missing include shows there.

option(ZEPHRUNE_PRECOMPILED_HEADERS "Precompile the headers each library uses most" ON)
option(ZEPHRUNE_UNITY_BUILD "Compile every library and test program in batches" OFF)
set(ZEPHRUNE_UNITY_BATCH_SIZE 16 CACHE STRING
    "Files in a batch (0: a whole target in one batch, which shows every clash of file-local names)")

set(ZEPHRUNE_PCH_STANDARD
    <algorithm> <array> <cmath> <cstdint> <functional> <limits> <map> <memory> <optional>
    <span> <string> <string_view> <utility> <vector>)
set(ZEPHRUNE_PCH_CORE
    <QByteArray> <QDir> <QFile> <QFileInfo> <QString> <QStringList>)
set(ZEPHRUNE_PCH_WIDGETS
    <QApplication> <QComboBox> <QDialog> <QEvent> <QFrame> <QImage> <QKeyEvent> <QLabel>
    <QLineEdit> <QListWidget> <QObject> <QPainter> <QPointer> <QPushButton> <QRadioButton>
    <QScrollBar> <QSignalBlocker> <QTimer> <QWidget>)
set(ZEPHRUNE_PCH_TESTS <gtest/gtest.h>)
set(ZEPHRUNE_PCH_QT_TESTS <QSignalSpy> <QTemporaryDir> <QTest>)

function(zephrune_compile_setup target layer)
    cmake_parse_arguments(PARSE_ARGV 2 arg "TESTS;BATCHED" "" "")
    if(arg_BATCHED AND ZEPHRUNE_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZEPHRUNE_UNITY_BATCH_SIZE})
        return()
    endif()
    if(NOT ZEPHRUNE_PRECOMPILED_HEADERS)
        return()
    endif()
    set(headers ${ZEPHRUNE_PCH_STANDARD})
    if(layer STREQUAL "CORE" OR layer STREQUAL "WIDGETS")
        list(APPEND headers ${ZEPHRUNE_PCH_CORE})
    endif()
    if(layer STREQUAL "WIDGETS")
        list(APPEND headers ${ZEPHRUNE_PCH_WIDGETS})
    endif()
    if(arg_TESTS)
        list(APPEND headers ${ZEPHRUNE_PCH_TESTS})
        if(layer STREQUAL "WIDGETS")
            list(APPEND headers ${ZEPHRUNE_PCH_QT_TESTS})
        endif()
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
