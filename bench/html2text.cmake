# The HTML-to-text conversion: throughput on the big pages, hostile 1 MB inputs beside a linear
# pass, and the one-shot tools bench/compare times against `wc -w`.
tallymere_add_bench_tool(html2text_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/html2text_file.cpp LIBS html2text tallymere_core)
if(TARGET html2text_reference)
  tallymere_add_benchmark(bench_html2text SOURCES ${CMAKE_CURRENT_LIST_DIR}/html2text_bench.cpp
                          LIBS html2text html2text_reference tallymere_core)
  tallymere_add_bench_tool(html2text_reference_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/html2text_file.cpp
                           LIBS html2text_reference tallymere_core)
  target_compile_definitions(html2text_reference_file PRIVATE TALLYMERE_HTML2TEXT_REFERENCE)
endif()
