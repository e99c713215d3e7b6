/*
 * File-manager database of the accounting system ("ztfileman.fdb" in the
 * system folder). The programs only test that it exists; it keeps a list of
 * files handed between computers.
 */
CREATE TABLE FILELIST (
    REC        INTEGER NOT NULL,
    FILEPATH   VARCHAR(255) DEFAULT '',
    PCNAME     VARCHAR(64) DEFAULT '',
    OPCODE     INTEGER DEFAULT 0,
    UPDATED    TIMESTAMP,
    CONSTRAINT PK_FILELIST PRIMARY KEY (REC)
);
