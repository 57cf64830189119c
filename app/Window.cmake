# The window: the lorvana executable, and its tests on Qt's offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

# The window's code is a library, so the tests drive the very same controls.
add_library(lorvana_window STATIC app/Unit1.cpp app/FileControls.cpp app/ErrorDisplay.cpp)
set_target_properties(lorvana_window PROPERTIES AUTOMOC ON)
target_link_libraries(lorvana_window PUBLIC lorvana_core Qt6::Widgets)

add_executable(lorvana app/Project1.cpp)
target_link_libraries(lorvana PRIVATE lorvana_window lorvana_commandline)

add_executable(lorvana_window_tests tests/window/WindowTest.cpp)
set_target_properties(lorvana_window_tests PROPERTIES AUTOMOC ON)
target_link_libraries(lorvana_window_tests PRIVATE lorvana_window lorvana_models Qt6::Test)
target_compile_definitions(lorvana_window_tests PRIVATE
  LORVANA_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
add_test(NAME lorvana_window_tests COMMAND lorvana_window_tests)
set_tests_properties(lorvana_window_tests PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  TIMEOUT 120)

# Pictures a part of the screen; scripts/screenshot.sh runs it under Xvfb.
add_executable(grab_screen tests/window/GrabScreen.cpp)
target_link_libraries(grab_screen PRIVATE Qt6::Gui)
