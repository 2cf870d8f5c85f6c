-- Shows every table as a list of its rows, a row's first cell as the term and each other
-- cell under its column's heading: the docs' tables are wider than a terminal, and tbl
-- cannot wrap them into 80 columns.
local function inlines(cell)
  return pandoc.utils.blocks_to_inlines(cell.contents)
end

function Table(table)
  local headings = {}
  if #table.head.rows > 0 then
    for i, cell in ipairs(table.head.rows[1].cells) do headings[i] = inlines(cell) end
  end
  local items = {}
  for _, body in ipairs(table.bodies) do
    for _, row in ipairs(body.body) do
      local definition = {}
      for i = 2, #row.cells do
        local content = inlines(row.cells[i])
        if #content > 0 then
          local line = {}
          if headings[i] and #headings[i] > 0 then
            line = {pandoc.Emph(headings[i]), pandoc.Str(":"), pandoc.Space()}
          end
          for _, inline in ipairs(content) do line[#line + 1] = inline end
          definition[#definition + 1] = pandoc.Para(line)
        end
      end
      items[#items + 1] = {inlines(row.cells[1]), {definition}}
    end
  end
  return pandoc.DefinitionList(items)
end
