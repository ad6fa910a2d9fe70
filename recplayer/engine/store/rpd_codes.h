// Result codes of the record store: 0 for success, 9001 to 9087 for failures. 9026 (a
// position before the record) and 9039 (removal deferred) are informative.
#ifndef RECPLAYER_ENGINE_STORE_RPD_CODES_H
#define RECPLAYER_ENGINE_STORE_RPD_CODES_H

#include <cstdint>

enum : uint16_t {
    RPD_OK = 0,
    RPD_ERR_PARAM = 9001,
    RPD_ERR_NOMEM = 9002,
    RPD_ERR_EXIST = 9007,
    RPD_ERR_SEM = 9008,
    RPD_ERR_DATA_READ = 9021,
    RPD_ERR_FRMIDX_READ = 9022,
    RPD_ERR_BLKIDX_READ = 9023,
    RPD_ERR_AFTER_END = 9025,
    RPD_ERR_BEFORE_START = 9026,
    RPD_ERR_END = 9027,
    RPD_ERR_NOT_FOUND = 9029,
    RPD_ERR_OPEN = 9030,
    RPD_ERR_SHORT = 9031,
    RPD_ERR_NO_CONTEXT = 9032,
    RPD_ERR_FRAME_POS = 9033,
    RPD_ERR_SIZE = 9036,
    RPD_ERR_NO_AREA = 9050,
    RPD_ERR_BLKIDX_FAILS = 9052,
    RPD_ERR_IO_RANGE = 9054,
    RPD_ERR_FRAME = 9055,
    RPD_ERR_ALIGN = 9056,
    RPD_ERR_CRC = 9061,
    RPD_ERR_FORMAT = 9062,
    RPD_ERR_NO_LOCK = 9087,
};

#endif
