# Turns the published rate tables (tab-separated, one row per useful life)
# into C++ source. Run as: cmake -DINPUT=<tsv> -DOUTPUT=<cpp> -P <this file>
#
# Lines starting with '#' are comments; the first other line names the
# columns. An empty cell is a cell the ordinance leaves blank and becomes 0.
# Lives 2 to 100 must each appear exactly once; lives 0 and 1 have no
# published rates and stay all zero.

cmake_minimum_required(VERSION 3.25) # keeps empty list elements (empty cells)

if(NOT DEFINED INPUT OR NOT DEFINED OUTPUT)
    message(FATAL_ERROR "usage: cmake -DINPUT=<tsv> -DOUTPUT=<cpp> -P generate_rate_tables.cmake")
endif()

set(columns straight_line a_declining a_revised a_guarantee b_declining b_revised b_guarantee
    old_straight_line old_declining)

file(STRINGS "${INPUT}" lines ENCODING UTF-8)
set(header_seen FALSE)
set(line_number 0)
foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    string(REGEX REPLACE "\r$" "" line "${line}")
    if(line MATCHES "^#" OR line STREQUAL "")
        continue()
    endif()
    string(REPLACE "\t" ";" cells "${line}")
    if(NOT header_seen)
        set(header_seen TRUE)
        set(header ${cells})
        list(FIND header life life_index)
        if(life_index LESS 0)
            message(FATAL_ERROR "${INPUT}: the header has no column 'life'")
        endif()
        foreach(column IN LISTS columns)
            list(FIND header ${column} index)
            if(index LESS 0)
                message(FATAL_ERROR "${INPUT}: the header has no column '${column}'")
            endif()
            set(index_${column} ${index})
        endforeach()
        list(LENGTH header header_length)
        continue()
    endif()
    list(LENGTH cells cell_count)
    if(NOT cell_count EQUAL header_length)
        message(FATAL_ERROR "${INPUT}:${line_number}: ${cell_count} cells, the header has ${header_length}")
    endif()
    list(GET cells ${life_index} life)
    if(NOT life MATCHES "^[0-9]+$" OR life LESS 2 OR life GREATER 100)
        message(FATAL_ERROR "${INPUT}:${line_number}: life '${life}' is not 2 to 100")
    endif()
    if(DEFINED row_${life}_straight_line)
        message(FATAL_ERROR "${INPUT}:${line_number}: life ${life} appears twice")
    endif()
    foreach(column IN LISTS columns)
        list(GET cells ${index_${column}} value)
        if(value STREQUAL "")
            set(value "0.0")
        elseif(NOT value MATCHES "^[0-9]+\\.[0-9]+$")
            message(FATAL_ERROR "${INPUT}:${line_number}: '${value}' in column ${column} is not a rate")
        endif()
        set(row_${life}_${column} ${value})
    endforeach()
endforeach()

if(NOT header_seen)
    message(FATAL_ERROR "${INPUT}: no header line")
endif()

# Table A carries the 250% declining-balance columns, table B the 200% ones;
# the straight-line and pre-2007 columns are the same in both.
foreach(table a b)
    set(rows_${table} "")
    foreach(life RANGE 0 100)
        if(life LESS 2)
            string(APPEND rows_${table} "    {${life}, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},\n")
            continue()
        endif()
        if(NOT DEFINED row_${life}_straight_line)
            message(FATAL_ERROR "${INPUT}: life ${life} is missing")
        endif()
        string(APPEND rows_${table} "    {${life}, ${row_${life}_straight_line}, "
            "${row_${life}_${table}_declining}, ${row_${life}_${table}_revised}, "
            "${row_${life}_${table}_guarantee}, ${row_${life}_old_straight_line}, "
            "${row_${life}_old_declining}},\n")
    endforeach()
endforeach()

get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${input_name} by generate_rate_tables.cmake; do not edit.\n"
"#include \"depreciation/rate_table_data_p.h\"\n"
"\n"
"namespace verda::detail {\n"
"\n"
"// Columns: life, straight-line, declining balance, revised rate, guarantee rate,\n"
"// pre-2007 straight-line, pre-2007 declining balance.\n"
"const std::array<RateTableRow, kRateTableRows> kRateTableA = {{\n"
"${rows_a}"
"}};\n"
"\n"
"const std::array<RateTableRow, kRateTableRows> kRateTableB = {{\n"
"${rows_b}"
"}};\n"
"\n"
"} // namespace verda::detail\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
