# jsoncpp: the JSON messages of the browser's DevTools protocol (and the JSON texts of the
# controls built on the web view).
find_package(jsoncpp CONFIG REQUIRED)
