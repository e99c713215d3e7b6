/*
 * The file operations of a database server that carries the UDR module
 * verda_udr (tools/udr): they replace the procedures of system.sql, which can
 * only answer FEXIST. Both work below the server's data root only. The paths
 * are taken as the bytes the program sent (code page 932), which the module
 * reads itself, as system.sql's procedures do.
 */
CREATE OR ALTER PROCEDURE FILEOPERATION (
    MODE       VARCHAR(10),
    FILEPATH1  VARCHAR(510) CHARACTER SET OCTETS,
    FILEPATH2  VARCHAR(510) CHARACTER SET OCTETS)
RETURNS (
    WBOOL  INTEGER)
EXTERNAL NAME 'verda_udr!fileoperation'
ENGINE UDR;

CREATE OR ALTER PROCEDURE DIRECTORYTEST (
    MODE       VARCHAR(10),
    FILEPATH1  VARCHAR(510) CHARACTER SET OCTETS)
RETURNS (
    WBOOL  INTEGER)
EXTERNAL NAME 'verda_udr!directorytest'
ENGINE UDR;
