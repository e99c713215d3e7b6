# Turns a text file into a C++ source defining one NUL-terminated char array.
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P embed_sql.cmake
file(READ "${INPUT}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE "${OUTPUT}"
    "// Generated from ${INPUT}; do not edit.\n"
    "namespace verda::schema_detail {\n"
    "extern const char ${SYMBOL}[] = {${bytes}'\\0'};\n"
    "}\n")
