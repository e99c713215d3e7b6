/*
 * The file operations of a database server that carries the UDR module
 * verda_udr (tools/udr): they replace the procedures of system.sql, which can
 * only answer FEXIST. Both work below the server's data root only.
 */
CREATE OR ALTER PROCEDURE FILEOPERATION (
    MODE       VARCHAR(10),
    FILEPATH1  VARCHAR(255),
    FILEPATH2  VARCHAR(255))
RETURNS (
    WBOOL  INTEGER)
EXTERNAL NAME 'verda_udr!fileoperation'
ENGINE UDR;

CREATE OR ALTER PROCEDURE DIRECTORYTEST (
    MODE       VARCHAR(10),
    FILEPATH1  VARCHAR(255))
RETURNS (
    WBOOL  INTEGER)
EXTERNAL NAME 'verda_udr!directorytest'
ENGINE UDR;
