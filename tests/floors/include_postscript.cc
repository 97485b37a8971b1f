// Compiled by the build tests against one floor's include tree: it builds
// from the postscript floor up and must fail from the layout floor.
#include "postscript/postscript_writer.h"
