# Copies the converted models (det1.bin, det2.bin, det3.bin and the feature model) from SRC
# to DST when they exist; a machine without them builds all the same.
foreach(name det1.bin det2.bin det3.bin face_resnetv1_17_new.bin)
  if(EXISTS "${SRC}/${name}")
    file(MAKE_DIRECTORY "${DST}")
    file(COPY_FILE "${SRC}/${name}" "${DST}/${name}" ONLY_IF_DIFFERENT)
  endif()
endforeach()
