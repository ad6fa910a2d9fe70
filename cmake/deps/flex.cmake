# flex: generates the script scanner of scriptlog/script at build time.
find_package(FLEX 2.6)
