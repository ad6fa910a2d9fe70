// The decoder and encoder library: plays live and recorded streams in windows and encodes
// the talk-back audio. Other modules include this header, or one of the headers it names
// below (the layering check holds them to that list).
//
// What other modules use:
//   decoder.h ......... CVxvDecoder, the one object through which a stream plays in a window
//   decoder_types.h ... its parameter, state and result records and codes
//   encoder.h ......... CVxvEncoder, one talk-back call or broadcast
//   encoder_types.h ... its parameter and status records and codes
//   vxv_mp4_codec.h ... one frame in, one picture out (benchmarks and fuzz targets)
//
// Where things are inside:
//   the API objects .. decoder.cpp, decoder_video_calls.cpp, decoder_audio.cpp,
//                      decoder_draw_calls.cpp, encoder.cpp, encoder_cmds.cpp
//   video path ....... video_dec*.cpp (receive, decode thread, reverse play), video_out.cpp,
//                      vxv_mp4_codec.cpp, pixel_convert.cpp, dshow_draw.cpp, draw_mask.cpp
//   reverse play ..... reverse_buf.cpp, reverse_file_store.cpp, reverse_mem_store.cpp
//   audio path ....... audio_dec.cpp, audio_out.cpp, vxv_mp3_codec.cpp, audio_formats.cpp
//   encoder engine ... soft_encoder*.cpp, audio_enc*.cpp, aud_proc.cpp,
//                      audio_adaptive.cpp
//   shared ........... loop_buf.cpp, thread_mailbox.cpp, video_timer.cpp, media_helpers.cpp,
//                      jpeg_writer.cpp, av_capability_list.cpp
//   logs and shell ... codec_log.cpp, encoder_log.cpp, codec_dump.cpp, decoder_debug_cmd.cpp
#pragma once

#include "media/codec/decoder.h"
#include "media/codec/decoder_types.h"
#include "media/codec/encoder.h"
#include "media/codec/encoder_types.h"
