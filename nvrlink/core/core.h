// The NVR client library's core: logs in to many NVRs over the platform's nodes, keeps a
// cache of each NVR's devices, channels, users and settings, and hands results to the
// client's windows through a queue. Other modules include this header, or one of the headers
// it names below (the layering check holds them to that list).
//
// What other modules use:
//   nclib_app.h ............. the library's start and end, its instance table and settings
//   conn/nc_ins_cfg.h ....... one NVR connection: address kind, state, login values
//   conn/nc_scramble.h ...... the password scrambler of the login and stored profiles
//   conn/nc_p2p_hook.h ...... the connector hook through which a P2P account connects
//   data/nclib_data.h ....... the NVR data cache (data/nclib_data_if.h: its interface)
//   data/nc_output_data.h, data/nc_dec_output.h   the output and decoder-output records
//   data/nclib_chn_listing.h, data/slot_alloc.h   channel listings, the small slot allocator
//   dispatch/disp_interfaces.h, disp_event.h, disp_ops.h, manager_disp.h, msg_queue.h
//                             the dispatcher framework, the manager of one NVR, the results queue
//   msg/nvr_msg.h ........... the wire message (msg/*_records.h, nclib_defs.h: its records)
//   msg/name_table.h, msg/nvr_type_tests.h   names of events and messages, model tests
//   debug/nclib_log.h ....... the library's print functions
//   nvr_events.h ............ event numbers (generated from tables/)
//   tests/null_record.h, tests/sim_fixture.h, tests/cache_bodies.h   fixtures for other tests
//
// Where things are inside:
//   conn/ ..... connection and login: instances, login and synchronisation of the manager,
//               SOCKS5, NAT probe and raw socket, P2P hook
//   data/ ..... the data cache: stores, look-ups, device updates, users, outputs, settings;
//               it reaches its owning connection only through nclib_data_owner.h
//   dispatch/ . the dispatch framework: events, operations table, the manager, result queue
//   msg/ ...... wire messages and their records, name tables, model tests
//   debug/ .... logs, texts and the debug commands
//   tables/ ... the data files the name tables and event numbers are generated from
#pragma once

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_app.h"
