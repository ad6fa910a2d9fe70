inline constexpr char kBnClick[] = "bn_click";
