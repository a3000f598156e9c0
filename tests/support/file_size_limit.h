#pragma once

#include <sys/resource.h>

#include <functional>
#include <string>

namespace quillwen::testing {

// Runs `work` in a child process whose files may grow to `limit` bytes, as on a
// disk that fills up there, and returns the error text it ends with. SIGXFSZ is
// ignored in the child, so that a write past the limit fails with EFBIG instead
// of ending the process.
std::string UnderFileSizeLimit(rlim_t limit, const std::function<std::string()>& work);

}  // namespace quillwen::testing
