# The keyword run's own steps on the big corpus pages (the converter has its own benchmarks).
if(TARGET tallymere_core)
  tallymere_add_benchmark(bench_keyword_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyword_run_bench.cpp LIBS tallymere_core)
endif()
