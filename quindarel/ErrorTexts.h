#pragma once

namespace quindarel {

// Windows-1252 text of a status code (traffic/Status.h); a generic text for codes the library
// never returns.
const char* errorText(int code);

}  // namespace quindarel
