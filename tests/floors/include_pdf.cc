// Compiled by the build tests against one floor's include tree: it builds
// from the pdf floor up and must fail from the postscript floor beside it.
#include "pdf/pdf_writer.h"
