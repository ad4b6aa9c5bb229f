#pragma once

// How the lines of a text end.
enum class LineBreak { CRLF, LF, CR };
