# FFmpeg libraries through pkg-config: FFmpeg::avcodec, FFmpeg::avutil, FFmpeg::swresample,
# FFmpeg::swscale, FFmpeg::avformat. Each target exists only when its library is installed.
foreach(corvane_ff_lib IN ITEMS avcodec avutil swresample swscale avformat)
  if(NOT TARGET FFmpeg::${corvane_ff_lib})
    pkg_check_modules(CORVANE_FF_${corvane_ff_lib} QUIET IMPORTED_TARGET lib${corvane_ff_lib})
    if(CORVANE_FF_${corvane_ff_lib}_FOUND)
      add_library(FFmpeg::${corvane_ff_lib} INTERFACE IMPORTED GLOBAL)
      target_link_libraries(FFmpeg::${corvane_ff_lib} INTERFACE PkgConfig::CORVANE_FF_${corvane_ff_lib})
    endif()
  endif()
endforeach()
