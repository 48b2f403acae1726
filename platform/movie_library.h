#pragma once
// The FFmpeg functions the movie classes call, taken from the shared libraries when the first
// movie opens: FFmpeg and the codec libraries it links are dozens of libraries, and loading them
// at every start would cost more than the rest of the start-up together, for a movie that may
// never play. Only the movie classes include this header.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace plat {

// X(library, function): every FFmpeg function the movie classes call, with the library
// (avutil, avcodec, avformat, swscale, swresample) that holds it.
#define ZEL_MOVIE_FUNCTIONS(X)              \
  X(avutil, av_log_set_level)               \
  X(avutil, av_dict_set)                    \
  X(avutil, av_dict_free)                   \
  X(avutil, av_frame_alloc)                 \
  X(avutil, av_frame_free)                  \
  X(avutil, av_rescale_q)                   \
  X(avutil, av_channel_layout_default)      \
  X(avutil, av_channel_layout_copy)         \
  X(avutil, av_channel_layout_uninit)       \
  X(avcodec, av_packet_alloc)               \
  X(avcodec, av_packet_free)                \
  X(avcodec, av_packet_unref)               \
  X(avcodec, avcodec_alloc_context3)        \
  X(avcodec, avcodec_free_context)          \
  X(avcodec, avcodec_parameters_to_context) \
  X(avcodec, avcodec_open2)                 \
  X(avcodec, avcodec_send_packet)           \
  X(avcodec, avcodec_receive_frame)         \
  X(avcodec, avcodec_flush_buffers)         \
  X(avformat, avformat_open_input)          \
  X(avformat, avformat_find_stream_info)    \
  X(avformat, avformat_close_input)         \
  X(avformat, av_find_best_stream)          \
  X(avformat, av_read_frame)                \
  X(avformat, av_seek_frame)                \
  X(swscale, sws_getContext)                \
  X(swscale, sws_freeContext)               \
  X(swscale, sws_scale)                     \
  X(swresample, swr_alloc_set_opts2)        \
  X(swresample, swr_init)                   \
  X(swresample, swr_free)                   \
  X(swresample, swr_get_out_samples)        \
  X(swresample, swr_convert)

struct MovieLibrary {
#define ZEL_MOVIE_FIELD(library, name) decltype(&::name) name;
  ZEL_MOVIE_FUNCTIONS(ZEL_MOVIE_FIELD)
#undef ZEL_MOVIE_FIELD
};

// The functions, the libraries loaded on the first call; null with the reason (the library or
// function that is missing) when they cannot be loaded, which is also written to standard error
// once.
const MovieLibrary* LoadMovieLibrary(std::string* why);
// The functions of the library a successful LoadMovieLibrary loaded; the movie classes exist
// only after one.
const MovieLibrary& Av();

}  // namespace plat
