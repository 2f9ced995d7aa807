# The window's figures: "Begin" from click to rows shown beside tallymere-cli count, start-up to shown.
if(TARGET tallymere_window)
  tallymere_add_bench_tool(gui_begin SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_begin.cpp LIBS tallymere_window)
  target_compile_definitions(gui_begin PRIVATE TALLYMERE_CORPUS_DIR="${TALLYMERE_CORPUS_DIR}"
                                               TALLYMERE_CLI="$<TARGET_FILE_DIR:tallymere>/../cli/tallymere-cli")
endif()
