# Copies the converted detector models (det1.bin, det2.bin, det3.bin) from SRC to DST when
# they exist; a machine without them builds all the same.
foreach(name det1.bin det2.bin det3.bin)
  if(EXISTS "${SRC}/${name}")
    file(COPY_FILE "${SRC}/${name}" "${DST}/${name}" ONLY_IF_DIFFERENT)
  endif()
endforeach()
