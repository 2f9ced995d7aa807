# The window: a library that the window's tests link, and the executable around it.
add_library(tallymere_window STATIC
  Unit1.cpp
  TApplication.cpp
  TColors.cpp
  TDialogs.cpp
  TDisplayText.cpp
  TPageBuffer.h
  TResultsModel.cpp
  TShape.cpp)
target_include_directories(tallymere_window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tallymere_window
  PUBLIC tallymere_core tallymere_net Qt6::Widgets
  PRIVATE tallymere_warnings)

add_executable(tallymere Project1.cpp)
target_link_libraries(tallymere PRIVATE tallymere_window tallymere_warnings)
