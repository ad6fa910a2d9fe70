// Numbers of the client library: result codes, OSP addressing, the events it sends and
// handles itself, and the window messages of the connection.
#ifndef NVRLINK_CORE_NCLIB_DEFS_H
#define NVRLINK_CORE_NCLIB_DEFS_H

#include <cstdint>

// Result codes.
constexpr uint16_t NCLIB_OK = 0;
constexpr uint16_t NCLIB_TIMEOUT = 1;
constexpr uint16_t NCLIB_NOT_LOGIN = 10;
constexpr uint16_t NCLIB_WAIT_FAILED = 13;
constexpr uint16_t NCLIB_ERROR = 51;
constexpr uint16_t NCLIB_APP_FAILED = 53;
constexpr uint16_t NCLIB_NOT_CONNECTED = 56;
constexpr uint16_t NCLIB_INVALID_INS = 0xFFFB;

// OSP addressing.
constexpr uint16_t NCLIB_APP_ID = 27;
constexpr uint32_t NCLIB_NVR_IID = 0x130000;       // application 19, instance 0
constexpr uint16_t NCLIB_MAX_INS = 254;
constexpr uint16_t NCLIB_MAX_CLIENT_INS = 128;
constexpr uint32_t NCLIB_PORT_BASE_DEFAULT = 21000;

// Connection states.
enum ENcConnState : uint32_t { NCSTATE_IDLE = 0, NCSTATE_CONN = 1, NCSTATE_LOGOUT = 2, NCSTATE_LOGIN = 3, NCSTATE_NORMAL = 4 };

// Internal events and timers.
constexpr uint16_t EV_NCLIB_NATMSG_TIMER = 45001;
constexpr uint16_t EV_NCLIB_SET_RSPMSG_TIMER = 45003;
constexpr uint16_t EV_NCLIB_RSPMSG_TIMER_TIMEOUT = 45004;
constexpr uint16_t EV_NCLIB_KILL_TIMER = 45006;
constexpr uint16_t EV_NCLIB_CONNECT_TIMER = 45009;
constexpr uint16_t EV_NCLIB_CONNECT_RESULT = 45010;
constexpr uint16_t EV_NCLIB_SET_DELAY_TIMER = 45011;
constexpr uint16_t EV_NCLIB_DELAY_TIMER = 45012;
constexpr uint16_t EV_NCLIB_CHECK_TIMER = 45013;

// NVR events the core itself sends or handles.
constexpr uint16_t NC_NVR_REGISTER_REQ = 13000;
constexpr uint16_t NVR_NC_REGISTER_ACK = 13001;
constexpr uint16_t NVR_NC_REGISTER_NACK = 13002;
constexpr uint16_t NC_NVR_LOGOUT_REQ = 13005;
constexpr uint16_t NVR_NC_LOGOUT_ACK = 13006;
constexpr uint16_t NVR_NC_LOGOUT_NACK = 13007;
constexpr uint16_t NC_NVR_ALLDVS_REFRESH_STATUS_CMD = 13146;
constexpr uint16_t NVR_NC_ALLDVS_REFRESH_STATUS_ACK = 13147;
constexpr uint16_t NVR_NC_ALLDVS_REFRESH_STATUS_NACK = 13148;
constexpr uint16_t NVR_NC_ALLDVS_STATUS_NTY = 13149;
constexpr uint16_t NC_NVR_GET_DEVINFO_REQ = 13150;
constexpr uint16_t NVR_NC_GET_DEVINFO_ACK = 13151;
constexpr uint16_t NVR_NC_GET_DEVINFO_NACK = 13152;
constexpr uint16_t NVR_NC_LIST_DEVINFO_NTY = 13155;
constexpr uint16_t NVR_NC_LIST_DECODERINFO_NTY = 13160;
constexpr uint16_t NVR_NC_DEV_ENCCHNINF_NTY = 13190;
constexpr uint16_t NVR_NC_DECODER_CHNINFO_NTY = 13195;
constexpr uint16_t NVR_NC_UPDATE_RECORD_CONFIG = 13830;
constexpr uint16_t NC_NVR_GETALL_RECORD_CONFIG_REQ = 13835;
constexpr uint16_t NVR_NC_GETALL_RECORD_CONFIG_ACK = 13836;
constexpr uint16_t NVR_NC_GETALL_RECORD_CONFIG_NACK = 13837;
constexpr uint16_t NC_NVR_GET_MPUSCHEME_REQ = 14050;
constexpr uint16_t NVR_NC_GET_MPUSCHEME_ACK = 14051;
constexpr uint16_t NVR_NC_GET_MPUSCHEME_NACK = 14052;
constexpr uint16_t NC_NVR_GET_MPUCYCLEPLAN_REQ = 14110;
constexpr uint16_t NVR_NC_GET_MPUCYCLEPLAN_ACK = 14111;
constexpr uint16_t NVR_NC_GET_MPUCYCLEPLAN_NACK = 14112;
constexpr uint16_t NC_NVR_GET_MPUSTATUS_REQ = 14140;
constexpr uint16_t NVR_NC_GET_MPUSTATUS_ACK = 14141;
constexpr uint16_t NVR_NC_GET_MPUSTATUS_NACK = 14142;
constexpr uint16_t NVR_NC_REFRESH_MPUSTATUS_NTY = 14145;
constexpr uint16_t NVR_NC_GET_CONFIG_ACK = 14301;
constexpr uint16_t NVR_NC_GET_CONFIG_NACK = 14302;
constexpr uint16_t NC_NVR_GET_HDSTATUS_REQ = 14510;
constexpr uint16_t NVR_NC_GET_HDSTATUS_ACK = 14511;
constexpr uint16_t NVR_NC_GET_HDSTATUS_NACK = 14512;
constexpr uint16_t NC_NVR_GET_PARTITIONTB_REQ = 14520;
constexpr uint16_t NVR_NC_GET_PARTITIONTB_ACK = 14521;
constexpr uint16_t NVR_NC_GET_PARTITIONTB_NACK = 14522;
constexpr uint16_t NC_NVR20_GET_CHHGROUPLIST_REQ = 15409;
constexpr uint16_t NVR20_NC_GET_CHHGROUPLIST_ACK = 15410;
constexpr uint16_t NVR20_NC_GET_CHHGROUPLIST_NACK = 15411;
constexpr uint16_t NVR20_NC_CHHGROUPLIST_UPDATE_NTY = 15412;
constexpr uint16_t NVR_NC_GET_RESETINFO_ACK = 15433;
constexpr uint16_t NVR_NC_GET_RESETINFO_NACK = 15434;
constexpr uint16_t NVR_NC_RECOVER_ADMINPWD_ACK = 15436;
constexpr uint16_t NVR_NC_RECOVER_ADMINPWD_NACK = 15437;
constexpr uint16_t NVR30_NC_GET_MPUSCHEME1_ACK = 15953;
constexpr uint16_t NVR30_NC_GET_MPUSCHEME4_ACK = 15956;
constexpr uint16_t NVR30_NC_GET_MPUCYCLEPLAN1_ACK = 16000;
constexpr uint16_t NVR30_NC_GET_MPUCYCLEPLAN4_ACK = 16004;
constexpr uint16_t NC_NVR30_GET_CUTLINE_REQ = 16119;
constexpr uint16_t NVR30_NC_GET_CUTLINE_ACK = 16120;
constexpr uint16_t NVR30_NC_GET_CUTLINE_NACK = 16121;
constexpr uint16_t NVR_NC_DETECT_MAP_PORT_NTY = 16991;
constexpr uint16_t NC_NVR_P2P_LOGIN_TYPE_INFO_NTY = 17217;
constexpr uint16_t NVR_NVR_STOPREC_TEST_REQ = 37001;

// Window messages of the connection.
constexpr uint16_t WM_NCLIB_CONNECTNVR_NTY = 5001;
constexpr uint16_t WM_NCLIB_LOGIN_RES = 5051;
constexpr uint16_t WM_NCLIB_SYNCDATA_STATE_NTY = 5053;
constexpr uint16_t WM_NCLIB_DISC_OSP_NTY = 5055;
constexpr uint16_t WM_NCLIB_LOGOUT_RES = 5057;

#endif
