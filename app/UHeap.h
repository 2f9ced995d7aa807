// Tallymere: readies the heap for the buffers of a run over one page.
#pragma once

#include <cstddef>

namespace UHeap {

// A run makes several page-sized buffers (the page, its lines, the converter's copies). On
// Linux they are otherwise faulted in 4 KiB at a time, which on a large page costs more than
// the work itself: this grows the heap once for them, on huge pages where the system allows
// it, and keeps freed buffers on the heap for the next. Elsewhere it does nothing.
void PrepareForPage(std::size_t PageBytes) noexcept;

} // namespace UHeap
