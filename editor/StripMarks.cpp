/*
 * Defines the lane interface's virtual destructor, which has nothing to release.
 */
#include "editor/StripMarks.h"

CStripMarks::~CStripMarks() = default;
