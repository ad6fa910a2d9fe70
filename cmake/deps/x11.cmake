# libX11 and libXext: the window layer shapes colour-keyed SDL windows through the X SHAPE
# extension. Optional: without them colour-keyed windows show every pixel.
find_package(X11)
