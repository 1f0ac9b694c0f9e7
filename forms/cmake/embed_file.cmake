# Writes OUTPUT, a C++ source defining the forms::EmbeddedFile SYMBOL that
# holds the bytes of INPUT under the name NAME. Run by forms_embed_file.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n  " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ${NAME}; edit that file instead.
#include \"forms/embedded_file.h\"

namespace {
const char bytes[] = {
  ${bytes}'\\0'};
}  // namespace

extern const forms::EmbeddedFile ${SYMBOL};
const forms::EmbeddedFile ${SYMBOL}{\"${NAME}\", {bytes, sizeof bytes - 1}};
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
