#include "model/CodeListing.h"

namespace korvane {

// The code object's own listing is asked here once the assembler's code object joins the library; until then
// a code object has no listing to show.
std::string GetCodeListing(CCode* /*code*/)
{
    return {};
}

} // namespace korvane
