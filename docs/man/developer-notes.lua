-- Leaves out of a manual page what the docs say only to the project's developers: every
-- block from a "<!-- for developers -->" comment up to the next "<!-- end -->" comment.
-- The comments show nowhere in the rendered Markdown.
local function marker(block, text)
  return block.t == "RawBlock" and block.format == "html" and block.text:match("^<!%-%- " .. text .. " %-%->%s*$")
end

function Blocks(blocks)
  local kept, skipping = {}, false
  for _, block in ipairs(blocks) do
    if marker(block, "for developers") then
      skipping = true
    elseif marker(block, "end") then
      skipping = false
    elseif not skipping then
      kept[#kept + 1] = block
    end
  end
  return kept
end
